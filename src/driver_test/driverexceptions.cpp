/*
 * Builds the text each exception's what() returns, "[code] description" or a translated fixed
 * message, and keeps it as UTF-8 bytes owned by the exception, so the returned pointer lives as
 * long as the exception.
 */
#include "driverexceptions.h"

#include <QCoreApplication>

DriverException::DriverException(int code, const QString& description)
    : errorCode(code), errorDescription(description),
      message(QStringLiteral("[%1] %2").arg(QString::number(code), description).toUtf8()) {}

UnknownException::UnknownException()
    : message(QCoreApplication::translate("UnknownException", "Неизвестное исключение").toUtf8()) {}

DriverLengthException::DriverLengthException(int length)
    : message(QCoreApplication::translate("DriverLengthException",
                                          "Драйвер сообщил недопустимую длину данных: %1")
                  .arg(length)
                  .toUtf8()) {}
