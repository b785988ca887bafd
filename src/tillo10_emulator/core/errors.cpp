/*
 * Maps each ErrorCode to its fixed Russian description and builds the DeviceError that carries a
 * code and its full description from a method handler. quotedInput trims a piece of the caller's
 * input before it goes into such a description. The constructor calls errorText, so the whole text
 * is ready when the exception is thrown.
 */
#include "core/errors.h"

namespace tillo10 {

// There is one case per enumerator and no default, which keeps the compiler's check for a switch
// that leaves an enumerator out. An int cast to ErrorCode that matches no enumerator falls through
// to the text after the switch.
QString errorText(ErrorCode code) {
    switch (code) {
    case NoError:
        return QStringLiteral("Ошибок нет");
    case NotConnected:
        return QStringLiteral("Соединение с ККТ не установлено");
    case NoLink:
        return QStringLiteral("Нет связи с ККТ");
    case StateUnreadable:
        return QStringLiteral("Файл состояния ККТ поврежден или не читается");
    case StateNotSaved:
        return QStringLiteral("Не удалось сохранить состояние ККТ");
    case NotSupported:
        return QStringLiteral("Не поддерживается в данной версии эмулятора ККТ");
    case MissingParameter:
        return QStringLiteral("Не задан обязательный параметр");
    case InvalidParameter:
        return QStringLiteral("Некорректное значение параметра");
    case InvalidSettings:
        return QStringLiteral("Некорректные настройки драйвера");
    case NewerState:
        return QStringLiteral("Файл ККТ создан более новой версией драйвера");
    case NoApplication:
        return QStringLiteral("Окно свойств недоступно: приложение Qt не запущено");
    case InternalError:
        return QStringLiteral("Внутренняя ошибка драйвера");
    case NotRegistered:
        return QStringLiteral("ККТ не зарегистрирована");
    case ShiftAlreadyOpen:
        return QStringLiteral("Смена уже открыта");
    case ShiftExpired:
        return QStringLiteral("Смена превысила 24 часа");
    case ShiftClosed:
        return QStringLiteral("Смена не открыта");
    case ReceiptAlreadyOpen:
        return QStringLiteral("Чек уже открыт");
    case ReceiptNotOpen:
        return QStringLiteral("Чек не открыт");
    case ReceiptOpen:
        return QStringLiteral("Открыт чек - операция невозможна");
    case InvalidSum:
        return QStringLiteral("Неверная сумма");
    case InvalidQuantity:
        return QStringLiteral("Неверное количество");
    case InvalidPrice:
        return QStringLiteral("Неверная цена");
    case ReceiptNotPaid:
        return QStringLiteral("Чек оплачен не полностью");
    case NotEnoughCash:
        return QStringLiteral("Недостаточно наличных в денежном ящике");
    case NonCashOverpaid:
        return QStringLiteral("Безналичная оплата превышает сумму чека");
    case PaymentStarted:
        return QStringLiteral("Оплата чека уже начата");
    case EmptyReceipt:
        return QStringLiteral("Чек не содержит позиций");
    case NoPaper:
        return QStringLiteral("Нет бумаги");
    case CoverOpened:
        return QStringLiteral("Открыта крышка принтера");
    case WrongState:
        return QStringLiteral("Операция невозможна в текущем состоянии ККТ");
    case PrinterFailure:
        return QStringLiteral("Ошибка принтера");
    case AlreadyRegistered:
        return QStringLiteral("ККТ уже зарегистрирована");
    case ShiftOpen:
        return QStringLiteral("Открыта смена - операция невозможна");
    case ArchiveClosed:
        return QStringLiteral("Архив ФН закрыт");
    case ArchiveNotClosed:
        return QStringLiteral("Архив ФН не закрыт");
    case RegistrationsExhausted:
        return QStringLiteral("Исчерпан ресурс перерегистраций ФН");
    case CommandRefused:
        return QStringLiteral("ККТ ответила на команду ошибкой");
    case MemoryFull:
        return QStringLiteral("Недостаточно памяти ККТ");
    case DeviceAbsent:
        return QStringLiteral("Внешнее устройство не подключено к ККТ");
    case RegisterBusy:
        return QStringLiteral("ККТ занята другим подключением");
    }
    // Reached only by values outside the enumerators, for example
    // errorText(static_cast<ErrorCode>(99)).
    return QStringLiteral("Неизвестная ошибка");
}

// With the default limit of 64, a 100-character text gives its first 64 characters and a suffix
// that counts all 100. A text of exactly 64 characters comes back whole. The result can therefore
// be longer than the limit.
QString quotedInput(const QString& text, int limit) {
    if (text.size() <= limit)
        return text;
    return text.left(limit) + QStringLiteral("… (%1 символов)").arg(text.size());
}

// The description is built once, here. Empty details give the code's text alone.
// DeviceError(InvalidParameter, "65559") gives the InvalidParameter text, then ": 65559". Details
// made only of blanks are not empty, so they are still appended.
DeviceError::DeviceError(ErrorCode code, const QString& details)
    : code_(code),
      description_(details.isEmpty() ? errorText(code)
                                     : errorText(code) + QStringLiteral(": ") + details) {}

} // namespace tillo10
