// The label lists: every enumeration the operator picks from and every enumerated result shown as
// text. Each list pairs the number the driver takes or returns with the label shown for it, in the
// order a combo box shows them (values may be bit values, have gaps or be negative). The lists are
// built once, at program start, and never change.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <initializer_list>

// Only pointers to QComboBox appear here, so a forward declaration is enough.
class QComboBox;

// One entry of a list: a driver value and the text shown for it. Values need not be unique in
// type, but labelForValue stops at the first match, so with a repeated value only the first label
// is ever found. A list may hold both 0 and negative values (the marking product list has -1), and
// callers that read a combo cannot tell a chosen 0 from no selection.
struct LabelPair {
    // The number the driver takes or returns. fillCombo stores it as the item's user-role data,
    // and comboValue and selectComboValue read or match it.
    int value;
    // Already passed through translation by buildLabelList. It is shown as is, or after "value - "
    // when a combo shows values.
    QString label;
};

using LabelList = QVector<LabelPair>;

// One row of a list's source table: the value and the untranslated label (UTF-8).
struct LabelSource {
    // Same meaning as LabelPair::value. It is copied into the pair unchanged.
    int value;
    // Points at a string literal. QT_TRANSLATE_NOOP marks the literal for the translation tools
    // and yields it unchanged, and buildLabelList then translates it in the "Labels" context. A
    // label marked under another context would be extracted there but never looked up.
    const char* label;
};

// Builds a list from its table; each label passes through the translation function.
LabelList buildLabelList(std::initializer_list<LabelSource> table);

// Empties `combo` and appends one item per pair, in list order: "%1 - %2" (value, label) when
// `showValues` is set, else the label alone. The item data (user role) is the value.
void fillCombo(QComboBox* combo, const LabelList& list, bool showValues);
// The value (user role) of the current item; 0 when there is no current item.
int comboValue(const QComboBox* combo);
// The label of the first pair with `value`; empty when no pair has it.
QString labelForValue(const LabelList& list, int value);
// Makes current the item carrying `value`; no current item when none carries it.
void selectComboValue(QComboBox* combo, int value);

// Agent type flags, bit values.
inline const LabelList agentTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Нет")},
    {1, QT_TRANSLATE_NOOP("Labels", "Банк. пл. агент")},
    {2, QT_TRANSLATE_NOOP("Labels", "Банк. пл. субагент")},
    {4, QT_TRANSLATE_NOOP("Labels", "Пл. агент")},
    {8, QT_TRANSLATE_NOOP("Labels", "Пл. субагент")},
    {16, QT_TRANSLATE_NOOP("Labels", "Поверенный")},
    {32, QT_TRANSLATE_NOOP("Labels", "Комиссионер")},
    {64, QT_TRANSLATE_NOOP("Labels", "Агент")},
});

// Alignment of printed text, barcodes and pictures.
inline const LabelList alignmentLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "По левому краю")},
    {1, QT_TRANSLATE_NOOP("Labels", "По центру")},
    {2, QT_TRANSLATE_NOOP("Labels", "По правому краю")},
});

// Error-correction level of Aztec codes.
inline const LabelList aztecCorrectionLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "По умолчанию")},
    {1, QT_TRANSLATE_NOOP("Labels", "Уровень 1 (10%)")},
    {2, QT_TRANSLATE_NOOP("Labels", "Уровень 2 (23%)")},
    {3, QT_TRANSLATE_NOOP("Labels", "Уровень 3 (36%)")},
    {4, QT_TRANSLATE_NOOP("Labels", "Уровень 4 (50%)")},
});

// Barcode symbology.
inline const LabelList barcodeTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "EAN-8")},
    {1, QT_TRANSLATE_NOOP("Labels", "EAN-13")},
    {2, QT_TRANSLATE_NOOP("Labels", "UPC-A")},
    {3, QT_TRANSLATE_NOOP("Labels", "UPC-E")},
    {4, QT_TRANSLATE_NOOP("Labels", "Code 39")},
    {5, QT_TRANSLATE_NOOP("Labels", "Code 93")},
    {6, QT_TRANSLATE_NOOP("Labels", "Code 128")},
    {7, QT_TRANSLATE_NOOP("Labels", "Codabar")},
    {8, QT_TRANSLATE_NOOP("Labels", "Interleaved 2of5")},
    {9, QT_TRANSLATE_NOOP("Labels", "ITF-14")},
    {10, QT_TRANSLATE_NOOP("Labels", "GS1-128 (EAN-128)")},
    {11, QT_TRANSLATE_NOOP("Labels", "QR-код")},
    {12, QT_TRANSLATE_NOOP("Labels", "PDF417")},
    {13, QT_TRANSLATE_NOOP("Labels", "AZTEC")},
});

// Reasons for a change of registration data; each value is a bit number.
inline const LabelList changeInfoReasonLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Замена фискального накопителя")},
    {1, QT_TRANSLATE_NOOP("Labels", "Замена оператора фискальных данных")},
    {2, QT_TRANSLATE_NOOP("Labels", "Изменение наименования пользователя ККТ")},
    {3, QT_TRANSLATE_NOOP("Labels", "Изменение адреса и (или) места установки (применения) ККТ")},
    {4, QT_TRANSLATE_NOOP("Labels", "Перевод ККТ из автономного режима в режим передачи данных")},
    {5, QT_TRANSLATE_NOOP("Labels", "Перевод ККТ из режима передачи данных в автономный режим")},
    {6, QT_TRANSLATE_NOOP("Labels", "Изменение версии модели ККТ")},
    {7, QT_TRANSLATE_NOOP(
            "Labels",
            "Изменение перечня систем налогообложения, применяемых при осуществлении расчетов")},
    {8, QT_TRANSLATE_NOOP("Labels", "Изменение номера автоматического устройства для расчетов, в "
                                    "составе которого применяется ККТ")},
    {9, QT_TRANSLATE_NOOP("Labels", "Перевод ККТ из автоматического режима в неавтоматический "
                                    "режим (осуществление расчетов кассиром)")},
    {10, QT_TRANSLATE_NOOP("Labels", "Перевод ККТ из неавтоматического режима (осуществление "
                                     "расчетов кассиром) в автоматический режим")},
    {11, QT_TRANSLATE_NOOP("Labels", "Перевод ККТ из режима, не позволяющего формировать БСО, в "
                                     "режим, позволяющий формировать БСО")},
    {12, QT_TRANSLATE_NOOP("Labels", "Перевод ККТ из режима, позволяющего формировать БСО, в "
                                     "режим, не позволяющий формировать БСО")},
    {13, QT_TRANSLATE_NOOP(
             "Labels", "Перевод ККТ из режима расчетов в сети Интернет (позволяющего не печатать "
                       "кассовый чек и БСО) в режим, позволяющий печатать кассовый чек и БСО")},
    {14, QT_TRANSLATE_NOOP(
             "Labels", "Перевод ККТ из режима, позволяющего печатать кассовый чек и БСО, в режим "
                       "расчетов в сети Интернет (позволяющего не печатать кассовый чек и БСО)")},
    {15, QT_TRANSLATE_NOOP(
             "Labels",
             "Перевод ККТ из режима, позволяющего оказывать услуги платежного агента (субагента) "
             "или банковского платежного агента, в режим, не позволяющий оказывать услуги "
             "платежного агента (субагента) или банковского платежного агента")},
    {16,
     QT_TRANSLATE_NOOP(
         "Labels", "Перевод ККТ из режима, не позволяющего оказывать услуги платежного агента "
                   "(субагента) или банковского платежного агента в режим, позволяющий оказывать "
                   "услуги платежного агента (субагента) или банковского платежного агента")},
    {17,
     QT_TRANSLATE_NOOP(
         "Labels",
         "Перевод ККТ из режима, позволяющего применять ККТ при приеме ставок и выплате денежных "
         "средств в виде выигрыша при осуществлении деятельности по проведению азартных игр, в "
         "режим, не позволяющий применять ККТ при приеме ставок и выплате денежных средств в виде "
         "выигрыша при осуществлении деятельности по проведению азартных игр")},
    {18,
     QT_TRANSLATE_NOOP(
         "Labels",
         "Перевод ККТ из режима, не позволяющего применять ККТ при приеме ставок и выплате "
         "денежных средств в виде выигрыша при осуществлении деятельности по проведению азартных "
         "игр, в режим, позволяющий применять ККТ при приеме ставок и выплате денежных средств в "
         "виде выигрыша при осуществлении деятельности по проведению азартных игр")},
    {19,
     QT_TRANSLATE_NOOP(
         "Labels", "Перевод ККТ из режима, позволяющего применять ККТ при приеме денежных средств "
                   "при реализации лотерейных билетов, электронных лотерейных билетов, приеме "
                   "лотерейных ставок и выплате денежных средств в виде выигрыша при осуществлении "
                   "деятельности по проведению лотерей, в режим, не позволяющий применять ККТ при "
                   "приеме денежных средств при реализации лотерейных билетов, электронных "
                   "лотерейных билетов, приеме лотерейных ставок и выплате денежных средств в виде "
                   "выигрыша при осуществлении деятельности по проведению лотерей")},
    {20,
     QT_TRANSLATE_NOOP(
         "Labels",
         "Перевод ККТ из режима, не позволяющего применять ККТ при приеме денежных средств при "
         "реализации лотерейных билетов, электронных лотерейных билетов, приеме лотерейных ставок "
         "и выплате денежных средств в виде выигрыша при осуществлении деятельности по проведению "
         "лотерей, в режим, позволяющий применять ККТ при приеме денежных средств при реализации "
         "лотерейных билетов, электронных лотерейных билетов, приеме лотерейных ставок и выплате "
         "денежных средств в виде выигрыша при осуществлении деятельности по проведению лотерей")},
    {21, QT_TRANSLATE_NOOP("Labels", "Изменение версии ФФД")},
    {31, QT_TRANSLATE_NOOP("Labels", "Иные причины")},
});

// Device subsystem that receives a low-level command.
inline const LabelList commandSubsystemLabels = buildLabelList({
    {194, QT_TRANSLATE_NOOP("Labels", "Транспорт")},
    {195, QT_TRANSLATE_NOOP("Labels", "Фискальное ядро")},
    {197, QT_TRANSLATE_NOOP("Labels", "Системное ядро")},
});

// Payment method sign of a position.
inline const LabelList paymentMethodLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Нет")},
    {1, QT_TRANSLATE_NOOP("Labels", "Предоплата 100%")},
    {2, QT_TRANSLATE_NOOP("Labels", "Предоплата")},
    {3, QT_TRANSLATE_NOOP("Labels", "Аванс")},
    {4, QT_TRANSLATE_NOOP("Labels", "Полный расчет")},
    {5, QT_TRANSLATE_NOOP("Labels", "Частичный расчет и кредит")},
    {6, QT_TRANSLATE_NOOP("Labels", "Передача в кредит")},
    {7, QT_TRANSLATE_NOOP("Labels", "Оплата кредита")},
});

// Subject of settlement of a position.
inline const LabelList commodityTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Без типа")},
    {1, QT_TRANSLATE_NOOP("Labels", "Товар")},
    {2, QT_TRANSLATE_NOOP("Labels", "Подакцизный товар")},
    {3, QT_TRANSLATE_NOOP("Labels", "Работа")},
    {4, QT_TRANSLATE_NOOP("Labels", "Услуга")},
    {5, QT_TRANSLATE_NOOP("Labels", "Ставка азартной игры")},
    {6, QT_TRANSLATE_NOOP("Labels", "Выигрыш азартной игры")},
    {7, QT_TRANSLATE_NOOP("Labels", "Лотерейный билет")},
    {8, QT_TRANSLATE_NOOP("Labels", "Выигрыш лотереи")},
    {9, QT_TRANSLATE_NOOP("Labels", "Предоставление РИД")},
    {10, QT_TRANSLATE_NOOP("Labels", "Платеж")},
    {11, QT_TRANSLATE_NOOP("Labels", "Агентское вознаграждение")},
    {12, QT_TRANSLATE_NOOP("Labels", "Составной предмет расчета")},
    {13, QT_TRANSLATE_NOOP("Labels", "Иной предмет расчета")},
    {14, QT_TRANSLATE_NOOP("Labels", "Имущественное право")},
    {15, QT_TRANSLATE_NOOP("Labels", "Внереализационный доход")},
    {16, QT_TRANSLATE_NOOP("Labels", "Страховые взносы")},
    {17, QT_TRANSLATE_NOOP("Labels", "Торговый сбор")},
    {18, QT_TRANSLATE_NOOP("Labels", "Курортный сбор")},
});

// Kind of counter.
inline const LabelList counterTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Постоянный")},
    {1, QT_TRANSLATE_NOOP("Labels", "Сбрасываем при техобнулении")},
});

// Paper cut.
inline const LabelList cutTypeLabels = buildLabelList({
    {1, QT_TRANSLATE_NOOP("Labels", "Частичный")},
    {0, QT_TRANSLATE_NOOP("Labels", "Полный")},
});

// Device information queries.
inline const LabelList deviceQueryTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Общая информация и статус ККТ")},
    {1, QT_TRANSLATE_NOOP("Labels", "Сумма наличных в денежном ящике")},
    {2, QT_TRANSLATE_NOOP("Labels", "Версия модуля")},
    {3, QT_TRANSLATE_NOOP("Labels", "Параметры картинки в памяти / внешнем хранилище")},
    {5, QT_TRANSLATE_NOOP("Labels", "Сумма регистраций")},
    {6, QT_TRANSLATE_NOOP("Labels", "Количество регистраций")},
    {7, QT_TRANSLATE_NOOP("Labels", "Сумма платежей")},
    {8, QT_TRANSLATE_NOOP("Labels", "Сумма внесений")},
    {9, QT_TRANSLATE_NOOP("Labels", "Количество внесений")},
    {10, QT_TRANSLATE_NOOP("Labels", "Сумма выплат")},
    {11, QT_TRANSLATE_NOOP("Labels", "Количество выплат")},
    {12, QT_TRANSLATE_NOOP("Labels", "Выручка")},
    {13, QT_TRANSLATE_NOOP("Labels", "Текущие дата и время в ККТ")},
    {14, QT_TRANSLATE_NOOP("Labels", "Состояние смены")},
    {15, QT_TRANSLATE_NOOP("Labels", "Состояние чека")},
    {16, QT_TRANSLATE_NOOP("Labels", "Заводской номер")},
    {17, QT_TRANSLATE_NOOP("Labels", "Информация о ККТ")},
    {18, QT_TRANSLATE_NOOP("Labels", "Ширина ленты")},
    {19, QT_TRANSLATE_NOOP("Labels", "Ресурс отрезчика")},
    {20, QT_TRANSLATE_NOOP("Labels", "Ресурс ШД")},
    {21, QT_TRANSLATE_NOOP("Labels", "Ресурс ТПГ")},
    {22, QT_TRANSLATE_NOOP("Labels", "Режим ЕНВД")},
    {23, QT_TRANSLATE_NOOP("Labels", "Сумма налога за смену")},
    {24, QT_TRANSLATE_NOOP("Labels", "Сумма налога на чек")},
    {25, QT_TRANSLATE_NOOP("Labels", "Необнуляемая сумма")},
    {26, QT_TRANSLATE_NOOP("Labels", "Количество чеков за смену")},
    {27, QT_TRANSLATE_NOOP("Labels", "Количество аннулирований всего")},
    {28, QT_TRANSLATE_NOOP("Labels", "Сумма аннулирований по типу чека")},
    {29, QT_TRANSLATE_NOOP("Labels", "Сумма аннулирований всего")},
    {30, QT_TRANSLATE_NOOP("Labels", "Состояние источника питания")},
    {31, QT_TRANSLATE_NOOP("Labels", "Количество аннулирований по типу чека")},
    {32, QT_TRANSLATE_NOOP("Labels", "Необнуляемая сумма по типам оплат")},
    {33, QT_TRANSLATE_NOOP("Labels", "Температура ТПГ")},
    {34, QT_TRANSLATE_NOOP("Labels", "Фатальные ошибки")},
    {35, QT_TRANSLATE_NOOP("Labels", "MAC-адрес")},
    {36, QT_TRANSLATE_NOOP("Labels", "Время работы ККТ")},
    {37, QT_TRANSLATE_NOOP("Labels", "Количество байт, переданных в открытом чеке")},
    {38, QT_TRANSLATE_NOOP("Labels", "Сумма скидок и сумма надбавок за смену")},
    {39, QT_TRANSLATE_NOOP("Labels", "Код привязки к ЛК")},
    {40, QT_TRANSLATE_NOOP("Labels", "Дата и время последней успешной отправки документа в ОФД")},
    {41, QT_TRANSLATE_NOOP("Labels", "Короткий запрос статуса")},
    {42, QT_TRANSLATE_NOOP("Labels", "Состояние массива картинок")},
    {43, QT_TRANSLATE_NOOP("Labels", "Текущая конфигурация Ethernet")},
});

// External device type.
inline const LabelList externalDeviceTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Дисплей покупателя")},
    {1, QT_TRANSLATE_NOOP("Labels", "Платежный терминал")},
    {2, QT_TRANSLATE_NOOP("Labels", "Модем")},
    {3, QT_TRANSLATE_NOOP("Labels", "Сканер ШК")},
});

// Fiscal storage queries.
inline const LabelList fnQueryTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Значение реквизита регистрации")},
    {1, QT_TRANSLATE_NOOP("Labels", "Статус информационного обмена")},
    {2, QT_TRANSLATE_NOOP("Labels", "Информация о ФН")},
    {3, QT_TRANSLATE_NOOP("Labels", "Информация о последней регистрации/перерегистрации")},
    {4, QT_TRANSLATE_NOOP("Labels", "Информация о последнем чеке")},
    {5, QT_TRANSLATE_NOOP("Labels", "Информация о последнем документе")},
    {6, QT_TRANSLATE_NOOP("Labels", "Информация о смене")},
    {7, QT_TRANSLATE_NOOP("Labels", "Информация о версиях ФФД")},
    {8, QT_TRANSLATE_NOOP("Labels", "Срок действия ФН")},
    {9, QT_TRANSLATE_NOOP("Labels", "Регистрационные данные")},
    {10, QT_TRANSLATE_NOOP("Labels", "Количество ФД за смену")},
    {11, QT_TRANSLATE_NOOP("Labels", "Ошибки ФН / ОФД / сети")},
    {12, QT_TRANSLATE_NOOP("Labels", "Квитанция ОФД по номеру документа")},
    {13, QT_TRANSLATE_NOOP("Labels", "Информация о документе по номеру")},
});

// Fiscal document types, for texts of results.
inline const LabelList fnDocumentTypeLabels = buildLabelList({
    {1, QT_TRANSLATE_NOOP("Labels", "Отчет о регистрации")},
    {2, QT_TRANSLATE_NOOP("Labels", "Отчет об открытии смены")},
    {3, QT_TRANSLATE_NOOP("Labels", "Кассовый чек")},
    {4, QT_TRANSLATE_NOOP("Labels", "Бланк строгой отчетности")},
    {5, QT_TRANSLATE_NOOP("Labels", "Отчет о закрытии смены")},
    {6, QT_TRANSLATE_NOOP("Labels", "Отчет о закрытии фискального накопителя")},
    {7, QT_TRANSLATE_NOOP("Labels", "Подтверждение оператора")},
    {11, QT_TRANSLATE_NOOP("Labels", "Отчет об изменении параметров регистрации")},
    {21, QT_TRANSLATE_NOOP("Labels", "Отчет о текущем состоянии расчетов")},
    {31, QT_TRANSLATE_NOOP("Labels", "Кассовый чек коррекции")},
    {41, QT_TRANSLATE_NOOP("Labels", "Бланк строгой отчетности коррекции")},
});

// Registration operation types, for texts of results.
inline const LabelList registrationOperationLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Регистрация ККТ")},
    {1, QT_TRANSLATE_NOOP("Labels", "Замена ФН (перерегистрация)")},
    {2, QT_TRANSLATE_NOOP("Labels", "Смена параметров (перерегистрация)")},
    {3, QT_TRANSLATE_NOOP("Labels", "Закрытие архива ФН")},
});

// Fiscal data format versions.
inline const LabelList ffdVersionLabels = buildLabelList({
    {100, QT_TRANSLATE_NOOP("Labels", "1.0")},
    {105, QT_TRANSLATE_NOOP("Labels", "1.05")},
    {110, QT_TRANSLATE_NOOP("Labels", "1.1")},
});

// Level of a message written into the driver log.
inline const LabelList logLevelLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Ошибка")},
    {1, QT_TRANSLATE_NOOP("Labels", "Предупреждение")},
    {2, QT_TRANSLATE_NOOP("Labels", "Информация")},
    {3, QT_TRANSLATE_NOOP("Labels", "Отладка")},
});

// Kind of marked product.
inline const LabelList markingProductTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Изделие из меха")},
    {1, QT_TRANSLATE_NOOP("Labels", "Лекарственный препарат")},
    {2, QT_TRANSLATE_NOOP("Labels", "Табачная продукция")},
    {-1, QT_TRANSLATE_NOOP("Labels", "Другой")},
});

// Channel to the fiscal data operator.
inline const LabelList ofdChannelLabels = buildLabelList({
    {1, QT_TRANSLATE_NOOP("Labels", "USB (EoU)")},
    {2, QT_TRANSLATE_NOOP("Labels", "Wi-Fi")},
    {3, QT_TRANSLATE_NOOP("Labels", "Ethernet")},
    {4, QT_TRANSLATE_NOOP("Labels", "GSM-модем")},
    {5, QT_TRANSLATE_NOOP("Labels", "EthernetOverTransport")},
});

// Error-correction level of PDF417 codes.
inline const LabelList pdf417CorrectionLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "По умолчанию")},
    {1, QT_TRANSLATE_NOOP("Labels", "Уровень 0")},
    {2, QT_TRANSLATE_NOOP("Labels", "Уровень 1")},
    {3, QT_TRANSLATE_NOOP("Labels", "Уровень 2")},
    {4, QT_TRANSLATE_NOOP("Labels", "Уровень 3")},
    {5, QT_TRANSLATE_NOOP("Labels", "Уровень 4")},
    {6, QT_TRANSLATE_NOOP("Labels", "Уровень 5")},
    {7, QT_TRANSLATE_NOOP("Labels", "Уровень 6")},
    {8, QT_TRANSLATE_NOOP("Labels", "Уровень 7")},
    {9, QT_TRANSLATE_NOOP("Labels", "Уровень 8")},
});

// Value type of a fiscal attribute.
inline const LabelList paramValueTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Логическое")},
    {1, QT_TRANSLATE_NOOP("Labels", "Целое")},
    {2, QT_TRANSLATE_NOOP("Labels", "Дробное")},
    {3, QT_TRANSLATE_NOOP("Labels", "Строка")},
    {4, QT_TRANSLATE_NOOP("Labels", "Дата и время")},
    {5, QT_TRANSLATE_NOOP("Labels", "Массив байтов")},
});

// Payment type.
inline const LabelList paymentTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Наличными")},
    {1, QT_TRANSLATE_NOOP("Labels", "Безналичными")},
    {2, QT_TRANSLATE_NOOP("Labels", "Предварительная оплата (аванс)")},
    {3, QT_TRANSLATE_NOOP("Labels", "Последующая оплата (кредит)")},
    {4, QT_TRANSLATE_NOOP("Labels", "Иная форма оплаты (встречное предоставление)")},
    {5, QT_TRANSLATE_NOOP("Labels", "Тип оплаты 6")},
    {6, QT_TRANSLATE_NOOP("Labels", "Тип оплаты 7")},
    {7, QT_TRANSLATE_NOOP("Labels", "Тип оплаты 8")},
    {8, QT_TRANSLATE_NOOP("Labels", "Тип оплаты 9")},
    {9, QT_TRANSLATE_NOOP("Labels", "Тип оплаты 10")},
});

// Power source.
inline const LabelList powerSourceTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Внешний блок питания")},
    {1, QT_TRANSLATE_NOOP("Labels", "Батарея часов")},
    {2, QT_TRANSLATE_NOOP("Labels", "Встроенные аккумуляторы")},
});

// Error-correction level of QR codes.
inline const LabelList qrCorrectionLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "По умолчанию")},
    {1, QT_TRANSLATE_NOOP("Labels", "Уровень L (7%)")},
    {2, QT_TRANSLATE_NOOP("Labels", "Уровень M (15%)")},
    {3, QT_TRANSLATE_NOOP("Labels", "Уровень Q (25%)")},
    {4, QT_TRANSLATE_NOOP("Labels", "Уровень H (30%)")},
});

// Receipt types.
inline const LabelList receiptTypeLabels = buildLabelList({
    {1, QT_TRANSLATE_NOOP("Labels", "Чек прихода")},
    {2, QT_TRANSLATE_NOOP("Labels", "Чек возврата прихода")},
    {4, QT_TRANSLATE_NOOP("Labels", "Чек расхода")},
    {5, QT_TRANSLATE_NOOP("Labels", "Чек возврата расхода")},
    {7, QT_TRANSLATE_NOOP("Labels", "Чек коррекции прихода")},
    {8, QT_TRANSLATE_NOOP("Labels", "Чек коррекции возврата прихода")},
    {9, QT_TRANSLATE_NOOP("Labels", "Чек коррекции расхода")},
    {10, QT_TRANSLATE_NOOP("Labels", "Чек коррекции возврата расхода")},
});

// State of the current receipt: 0 for none, else its type.
inline const LabelList receiptStateLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Чек закрыт")},
    {1, QT_TRANSLATE_NOOP("Labels", "Чек прихода")},
    {2, QT_TRANSLATE_NOOP("Labels", "Чек возврата прихода")},
    {4, QT_TRANSLATE_NOOP("Labels", "Чек расхода")},
    {5, QT_TRANSLATE_NOOP("Labels", "Чек возврата расхода")},
    {7, QT_TRANSLATE_NOOP("Labels", "Чек коррекции прихода")},
    {8, QT_TRANSLATE_NOOP("Labels", "Чек коррекции возврата прихода")},
    {9, QT_TRANSLATE_NOOP("Labels", "Чек коррекции расхода")},
    {10, QT_TRANSLATE_NOOP("Labels", "Чек коррекции возврата расхода")},
});

// Kinds of records to read.
inline const LabelList recordsTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Строки последнего напечатанного документа")},
    {1, QT_TRANSLATE_NOOP("Labels", "Реквизиты документа по номеру из ФН в виде TLV")},
    {2, QT_TRANSLATE_NOOP("Labels", "Выполнение скрипта пользователя и получение результата")},
});

// What a re-registration changes.
inline const LabelList registrationReasonLabels = buildLabelList({
    {2, QT_TRANSLATE_NOOP("Labels", "Изменение ОФД")},
    {3, QT_TRANSLATE_NOOP("Labels", "Изменение параметров регистрации")},
    {4, QT_TRANSLATE_NOOP("Labels", "Изменение настроек ККТ")},
});

// Report types.
inline const LabelList reportTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Отчет о закрытии смены")},
    {1, QT_TRANSLATE_NOOP("Labels", "X-отчет")},
    {2, QT_TRANSLATE_NOOP("Labels", "Печать копии последнего документа")},
    {3, QT_TRANSLATE_NOOP("Labels", "Отчет о состоянии расчетов")},
    {4, QT_TRANSLATE_NOOP("Labels", "Демонстрационная печать ККТ")},
    {5, QT_TRANSLATE_NOOP("Labels", "Печать информации о ККТ")},
    {6, QT_TRANSLATE_NOOP("Labels", "Тест связи с ОФД")},
    {7, QT_TRANSLATE_NOOP("Labels", "Печать документа по номеру из ФН")},
    {8, QT_TRANSLATE_NOOP("Labels", "Отчет количеств")},
    {9, QT_TRANSLATE_NOOP("Labels", "Отчет по секциям")},
    {10, QT_TRANSLATE_NOOP("Labels", "Отчет по кассирам")},
    {11, QT_TRANSLATE_NOOP("Labels", "Почасовой отчет")},
    {12, QT_TRANSLATE_NOOP("Labels", "Печать итогов регистрации/перерегистрации ККТ")},
    {13, QT_TRANSLATE_NOOP("Labels", "Печать счетчиков итогов смены")},
    {14, QT_TRANSLATE_NOOP("Labels", "Печать счетчиков итогов ФН")},
    {15, QT_TRANSLATE_NOOP("Labels", "Печать счетчиков по непереданным документам")},
    {16, QT_TRANSLATE_NOOP("Labels", "Печать отчета по товарам по СНО")},
    {17, QT_TRANSLATE_NOOP("Labels", "Печать отчета по товарам по секциям")},
    {18, QT_TRANSLATE_NOOP("Labels", "Печать отчета по товарам по суммам")},
    {19, QT_TRANSLATE_NOOP("Labels", "Начать служебный отчет")},
});

// Shift state.
inline const LabelList shiftStateLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "закрыта")},
    {1, QT_TRANSLATE_NOOP("Labels", "открыта")},
    {2, QT_TRANSLATE_NOOP("Labels", "истекла")},
});

// Kind of step counter.
inline const LabelList stepCounterTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Всего")},
    {1, QT_TRANSLATE_NOOP("Labels", "Только вперед")},
});

// Tax calculation mode.
inline const LabelList taxModeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "На позицию")},
    {1, QT_TRANSLATE_NOOP("Labels", "На единицу")},
});

// Tax rates without the department default.
inline const LabelList receiptTaxTypeLabels = buildLabelList({
    {1, QT_TRANSLATE_NOOP("Labels", "18% (20%)")},
    {2, QT_TRANSLATE_NOOP("Labels", "10%")},
    {3, QT_TRANSLATE_NOOP("Labels", "18/118 (20/120)")},
    {4, QT_TRANSLATE_NOOP("Labels", "10/110")},
    {5, QT_TRANSLATE_NOOP("Labels", "0%")},
    {6, QT_TRANSLATE_NOOP("Labels", "Не облагается")},
});

// Tax rate of a position, with the department default.
inline const LabelList taxTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "По отделу")},
    {1, QT_TRANSLATE_NOOP("Labels", "18% (20%)")},
    {2, QT_TRANSLATE_NOOP("Labels", "10%")},
    {3, QT_TRANSLATE_NOOP("Labels", "18/118 (20/120)")},
    {4, QT_TRANSLATE_NOOP("Labels", "10/110")},
    {5, QT_TRANSLATE_NOOP("Labels", "0%")},
    {6, QT_TRANSLATE_NOOP("Labels", "Не облагается")},
});

// Taxation systems, bit values.
inline const LabelList taxationTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "По умолчанию")},
    {1, QT_TRANSLATE_NOOP("Labels", "Общая")},
    {2, QT_TRANSLATE_NOOP("Labels", "Упрощенная Доход")},
    {4, QT_TRANSLATE_NOOP("Labels", "Упрощенная Доход минус Расход")},
    {8, QT_TRANSLATE_NOOP("Labels", "ЕНВД")},
    {16, QT_TRANSLATE_NOOP("Labels", "Единый сельскохозяйственный налог")},
    {32, QT_TRANSLATE_NOOP("Labels", "Патентная")},
});

// Text wrapping.
inline const LabelList textWrapLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Не переносить")},
    {1, QT_TRANSLATE_NOOP("Labels", "По словам")},
    {2, QT_TRANSLATE_NOOP("Labels", "По символам")},
});

// Device module whose version is queried.
inline const LabelList moduleTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Прошивка")},
    {1, QT_TRANSLATE_NOOP("Labels", "Конфигурация")},
    {2, QT_TRANSLATE_NOOP("Labels", "Движок шаблонов")},
    {3, QT_TRANSLATE_NOOP("Labels", "Блок управления")},
    {4, QT_TRANSLATE_NOOP("Labels", "Загрузчик")},
});

// Correction type.
inline const LabelList correctionTypeLabels = buildLabelList({
    {0, QT_TRANSLATE_NOOP("Labels", "Самостоятельно")},
    {1, QT_TRANSLATE_NOOP("Labels", "По предписанию")},
});
