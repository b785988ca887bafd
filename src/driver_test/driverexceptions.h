// The failures an operation slot catches: a driver method that failed, a result length the driver
// reported that no value can have, and anything else that went wrong while a method ran.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class DriverException : public std::exception {
public:
    DriverException(int code, const QString& description);

    int code() const { return errorCode; }
    QString description() const { return errorDescription; }
    // "[code] description", UTF-8.
    const char* what() const noexcept override { return message.constData(); }

private:
    int errorCode;
    QString errorDescription;
    QByteArray message;
};

class UnknownException : public std::exception {
public:
    UnknownException();

    const char* what() const noexcept override { return message.constData(); }

private:
    QByteArray message;
};

// The driver reported a length for a text or byte result far beyond any real value: the buffer is
// refused rather than allocated.
class DriverLengthException : public std::exception {
public:
    explicit DriverLengthException(int length);

    const char* what() const noexcept override { return message.constData(); }

private:
    QByteArray message;
};
