/*
 * Builds the tables that say how each device query and each FN query is shown. Each entry gives
 * the query number, the arguments it sets (a parameter number paired with an ArgumentSource) and
 * the lines of text to print. Each line is a translatable template whose %N places take values
 * read from result parameters in a named format. Both tables are built once, on first lookup, and
 * kept for the life of the program. Several line lists are built once and reused whole or in
 * slices, so their line order is part of the layout; FN query 13 also has variants keyed by one
 * parameter.
 */
#include "query_layouts.h"

#include <QCoreApplication>

#include <algorithm>

// QT_TRANSLATE_NOOP leaves each string as it is and only marks it for the translation tools under
// the TilloMainWindow context, so the tables hold untranslated source text that must be looked up
// in that same context.
#define TR(text) QT_TRANSLATE_NOOP("TilloMainWindow", text)

namespace {

using A = ArgumentSource;

// --- Device information queries ------------------------------------------------------------------

ResultLines sumLine() {
    // The one-amount line shared by every query that answers with a single sum, read from
    // parameter 65613.
    return {line(TR("Сумма: %1"), {amount(65613)})};
}
// There are two count lines because queries answer in different parameters: this one reads 65614
// and countLineB reads 65625, so use the one matching the parameter the query fills.
ResultLines countLineA() {
    return {line(TR("Количество: %1"), {integer(65614)})};
}
ResultLines countLineB() {
    return {line(TR("Количество: %1"), {integer(65625)})};
}

// Query 0, the general status.
ResultLines generalStatusLines() {
    // Line order is relied on: device query 41 takes slice(status, 18, 3), the cover, cash drawer
    // and receipt tape lines at indexes 18 to 20. Inserting or removing a line above them changes
    // what query 41 shows.
    return {
        line(TR("Номер кассира: %1"), {integer(65588)}),
        line(TR("Номер ККТ: %1"), {integer(65589)}),
        line(TR("Дата и время в ККТ: %1"), {dateTime(65590)}),
        line(TR("ККТ %1"), {flagWords(65591, TR("фискализирована"), TR("не фискализирована"))}),
        line(TR("ФН %1"), {flagWords(65707, TR("найден"), TR("не найден"))}),
        line(TR("ФН %1"), {flagWords(65662, TR("фискализирован"), TR("не фискализирован"))}),
        line(TR("Заводской номер: %1"), {text(65559)}),
        line(TR("Код модели: %1"), {integer(65544)}),
        line(TR("Название ККТ: %1"), {text(65603)}),
        line(TR("Версия прошивки: %1"), {text(65604)}),
        line(TR("Режим ККТ: %1"), {integer(65547)}),
        line(TR("Подрежим ККТ: %2"), {integer(65596)}),
        line(TR("Смена %1"), {labelOf(65592, shiftStateLabels)}),
        line(TR("Номер смены: %1"), {integer(65599)}),
        line(TR("Значение внутреннего счетчика чеков: %1"), {integer(65597)}),
        line(TR("Значение внутреннего счетчика документов: %1"), {integer(65598)}),
        line(TR("%1"), {labelOf(65545, receiptStateLabels)}),
        line(TR("Сумма чека: %1"), {amount(65600)}),
        line(TR("Крышка %1"), {flagWords(65595, TR("открыта"), TR("закрыта"))}),
        line(TR("Денежный ящик %1"), {flagWords(65593, TR("открыт"), TR("закрыт"))}),
        line(TR("Чековая лента %1"), {flagWords(65594, TR("присутствует"), TR("отсутствует"))}),
        line(TR("Ширина чековой ленты: %1/%2"), {integer(65601), integer(65602)}),
        line(TR("Соединение с принтером: %1"), {nonZeroWords(65605, TR("нет"), TR("да"))}),
        line(TR("Невосстановимая ошибка принтера: %1"), {nonZeroWords(65606, TR("да"), TR("нет"))}),
        line(TR("Ошибка отрезчика: %1"), {nonZeroWords(65607, TR("да"), TR("нет"))}),
        line(TR("Перегрев ТПГ: %1"), {nonZeroWords(65608, TR("да"), TR("нет"))}),
        line(TR("Блокировка ККТ: %1"), {flagWords(65708, TR("да"), TR("нет"))}),
    };
}

// Query 34, the self-test: a mark per failure flag, ticked when the flag is clear.
ResultLines selfTestLines() {
    // The runs of spaces after each label line the marks up in one column, so a new label needs
    // the same padded width to stay aligned.
    return {
        line(TR("Введен ЗН:                 %1"), {failureMark(65671)}),
        line(TR("Часы реального времени:    %1"), {failureMark(65672)}),
        line(TR("Настройки:                 %1"), {failureMark(65673)}),
        line(TR("Счетчики:                  %1"), {failureMark(65674)}),
        line(TR("Пользовательская память:   %1"), {failureMark(65675)}),
        line(TR("Сервисные регистры:        %1"), {failureMark(65676)}),
        line(TR("Реквизиты:                 %1"), {failureMark(65677)}),
        line(TR("Нет ошибок ФН:             %1"), {failureMark(65678)}),
        line(TR("Подходящий ФН:             %1"), {failureMark(65679)}),
        line(TR("Нет аппаратных ошибок:     %1"), {failureMark(65680)}),
        line(TR("Диспетчер памяти:          %1"), {failureMark(65681)}),
        line(TR("Скрипты:                   %1"), {failureMark(65682)}),
        line(TR("Перезагрузка не требуется: %1"), {failureMark(65684)}),
    };
}

// Query 43, the current Ethernet configuration.
ResultLines ethernetLines() {
    // These two words are passed in without TR, so they are not marked for translation, and the
    // value's translated flag is cleared to match.
    ResultValue dnsSource = flagWords(65734, "статичный", "получен по DHCP");
    dnsSource.translated = false;
    return {
        line(TR("DHCP:                       %1"), {yesNo(65728)}),
        line(TR("IP-адрес:                   %1"), {text(65729)}),
        line(TR("Маска сети:                 %1"), {text(65730)}),
        line(TR("Шлюз:                       %1"), {text(65731)}),
        line(TR("Порт:                       %1"), {integer(65732)}),
        line(TR("DNS:                        %1, %2"), {text(65733), dnsSource}),
        line(TR("Время получения настроек :  %1"), {integer(65727)}),
    };
}

// Query numbers are unique here and 4 is not listed, so deviceQuery(4) gives nullptr. Query 22 has
// an empty layout and prints no lines.
std::vector<QueryDefinition> makeDeviceQueries() {
    using P = QueryArgument;
    // Arguments shared by several queries; query 23 sets the same parameter 65545 from ReceiptType
    // instead of QueryReceiptType.
    const P queryReceiptType{65545, A::QueryReceiptType};
    const P queryPaymentType{65564, A::QueryPaymentType};
    const P counterType{65615, A::CounterType};
    // Built once, so that query 0 shows it whole and query 41 shows a slice of it.
    const ResultLines status = generalStatusLines();
    // A label belongs to the query, not the parameter: 65590 is read as the device time in query
    // 13, the shift end in query 14 and the last successful send in query 40.
    return {
        {0, {}, {status}},
        {1, {}, {sumLine()}},
        {2,
         {{65609, A::ModuleType}},
         {{line(TR("Версия: %1"), {text(65604)}), line(TR("Номер релиза: %1"), {text(65737)})}}},
        {3,
         {{65586, A::PictureNumber}},
         {{line(TR("Размер картинки: %1x%2"), {integer(65583), integer(65584)})}}},
        {5, {queryReceiptType}, {sumLine()}},
        {6, {queryReceiptType}, {countLineA()}},
        {7, {queryReceiptType, queryPaymentType}, {sumLine()}},
        {8, {}, {sumLine()}},
        {9, {}, {countLineB()}},
        {10, {}, {sumLine()}},
        {11, {}, {countLineB()}},
        {12, {}, {sumLine()}},
        {13, {}, {{line(TR("Дата и время в ККТ: %1"), {dateTime(65590)})}}},
        {14,
         {},
         {{line(TR("Смена %1"), {labelOf(65592, shiftStateLabels)}),
           line(TR("Дата и время окончания смены: %1"), {dateTime(65590)}),
           line(TR("Номер смены: %1"), {integer(65599)})}}},
        {15,
         {},
         {{line(TR("%1"), {labelOf(65545, receiptStateLabels)}),
           line(TR("Значение внутреннего счетчика чеков: %1"), {integer(65597)}),
           line(TR("Значение внутреннего счетчика документов: %1"), {integer(65598)}),
           line(TR("Сумма чека: %1"), {amount(65600)}),
           line(TR("Неоплаченный остаток: %1"), {amount(65566)}),
           line(TR("Сдача: %1"), {amount(65567)})}}},
        {16, {}, {{line(TR("Заводской номер: %1"), {text(65559)})}}},
        {17,
         {},
         {{line(TR("Код модели: %1"), {integer(65544)}),
           line(TR("Название ККТ: %1"), {text(65603)}),
           line(TR("Версия прошивки: %1"), {text(65604)})}}},
        {18, {}, {{line(TR("Ширина чековой ленты: %1/%2"), {integer(65601), integer(65602)})}}},
        {19, {counterType}, {countLineA()}},
        {20, {counterType, {65616, A::StepCounterType}}, {countLineA()}},
        {21, {counterType}, {countLineA()}},
        {22, {}, {}},
        {23, {{65545, A::ReceiptType}, {65569, A::QueryTaxType}}, {sumLine()}},
        {24, {{65569, A::QueryTaxType}}, {sumLine()}},
        {25, {queryReceiptType}, {sumLine()}},
        {26, {queryReceiptType}, {countLineB()}},
        {27, {}, {countLineB()}},
        {28, {queryReceiptType}, {sumLine()}},
        {29, {}, {sumLine()}},
        {30,
         {{65655, A::PowerSourceType}},
         {{line(TR("Работа от аккумуляторов: %1"), {yesNo(65658)}),
           line(TR("Аккумулятор заряжается: %1"), {yesNo(65659)}),
           line(TR("Может печатать: %1"), {yesNo(65660)}),
           line(TR("Напряжение: %1 В"), {general(65657)}),
           line(TR("Заряд аккумулятора: %1%"), {integer(65656)})}}},
        {31, {queryReceiptType}, {countLineB()}},
        {32, {queryReceiptType, queryPaymentType}, {sumLine()}},
        {33, {}, {{line(TR("Температура: %1 ℃"), {integer(65667)})}}},
        {34, {}, {selfTestLines()}},
        {35, {}, {{line(TR("MAC-адрес: %1"), {text(65661)})}}},
        {36, {}, {{line(TR("Uptime: %1 c"), {text(65694)})}}},
        {37, {}, {countLineA()}},
        {38,
         {queryReceiptType},
         {{line(TR("Сумма скидок:   %1"), {amount(65710)}),
           line(TR("Сумма надбавок: %1"), {amount(65711)})}}},
        {39, {}, {{line(TR("Код привязки к ЛК: %1"), {text(65712)})}}},
        {40,
         {},
         {{line(TR("Дата и время последней успешной отправки документа в ОФД: %1"),
                {dateTime(65590)})}}},
        {41, {}, {slice(status, 18, 3)}},
        {42, {}, {{line(TR("Количество картинок: %1"), {integer(65614)})}}},
        {43, {}, {ethernetLines()}},
    };
}

// --- FN queries ----------------------------------------------------------------------------------

ResultLines lastReceiptLines() {
    // FN query 4 shows all five lines and query 5 only the first three (date and time, document
    // number, ФПД), so those three must stay first.
    return {
        line(TR("Дата и время:    %1"), {dateTime(65590)}),
        line(TR("Номер документа: %1"), {integer(65598)}),
        line(TR("ФПД:             %1"), {text(65626)}),
        line(TR("Сумма:           %1"), {amount(65600)}),
        line(TR("%1"), {labelOf(65545, receiptTypeLabels)}),
    };
}

// Query 13: the lines of a registration report, also used by the other registration documents.
ResultLines registrationReportLines() {
    // Fourteen lines: nine unconditional, then five only under the From110 condition. Document
    // query 13 splices a re-registration reason in at index 9 and also takes indexes 0 and 1
    // alone, so this split and order must be kept.
    const FfdCondition from110 = FfdCondition::From110;
    return {
        line(TR("ИНН организации:                            %1"), {text(1018)}),
        line(TR("Регистрационный номер ККТ:                  %1"), {text(1037)}),
        flagListLine(TR("Системы налогообложения:"), 1062, taxationTypeLabels),
        line(TR("Признак автономного режима:                 %1"), {yesNo(1002)}),
        line(TR("Признак ККТ для расчетов только в Интернет: %1"), {yesNo(1108)}),
        line(TR("Признак АС БСО:                             %1"), {yesNo(1110)}),
        line(TR("Признак шифрования:                         %1"), {yesNo(1056)}),
        line(TR("Признак автоматического режима:             %1"), {yesNo(1001)}),
        line(TR("Признак расчетов за услуги:                 %1"), {yesNo(1109)}),
        lineIf(from110, TR("Признак установки принтера в автомате:      %1"), {yesNo(1221)}),
        lineIf(from110, TR("Продажа подакцизного товара:                %1"), {yesNo(1207)}),
        lineIf(from110, TR("Признак проведения азартных игр:            %1"), {yesNo(1193)}),
        lineIf(from110, TR("Признак проведения лотереи:                 %1"), {yesNo(1126)}),
        lineIf(from110, TR("ИНН ОФД:                                    %1"), {text(1017)}),
    };
}

// The five lines set on layout.lines are kept apart from the variants. Parameter 65697 is both
// shown through fnDocumentTypeLabels in the first line and named as selectorId; each variant pairs
// a list of its values with its own lines.
QueryLayout documentByNumberLayout() {
    const ResultLines report = registrationReportLines();
    QueryLayout layout;
    layout.lines = {
        line(TR("%1"), {labelOf(65697, fnDocumentTypeLabels)}),
        line(TR("Квитанция ОФД:                              %1"), {yesNo(65670)}),
        line(TR("Дата и время:                               %1"), {dateTime(65590)}),
        line(TR("Номер ФД:                                   %1"), {integer(65598)}),
        line(TR("Фискальный признак:                         %1"), {text(65626)}),
    };
    layout.selectorId = 65697;
    // For value 11, the report is rebuilt as its nine unconditional lines, a reason from 1101
    // under Below110, its five From110 lines, then the reason from 1205 as lower-case hex under
    // From110. The slice arguments read as start and count, since 0,9 and 9,5 cover the fourteen
    // lines exactly. Value 1 takes the whole report, value 6 only its first two lines, and values
    // 3, 4, 31 and 41 share one pair of receipt lines.
    layout.variants = {
        {{1}, report},
        {{11},
         joined(
             {slice(report, 0, 9),
              {lineIf(FfdCondition::Below110, TR("Причина перерегистрации:                    %1"),
                      {labelOf(1101, registrationOperationLabels)})},
              slice(report, 9, 5),
              {lineIf(FfdCondition::From110, TR("Причина перерегистрации:                    %1h"),
                      {lowerHex(1205)})}})},
        {{2, 5}, {line(TR("Номер смены:                                %1"), {integer(65599)})}},
        {{3, 4, 31, 41},
         {line(TR("Тип чека (БСО):                              %1"),
               {labelOf(65545, receiptStateLabels)}),
          line(TR("Сумма чека (БСО):                            %1"), {general(1020)})}},
        {{6}, slice(report, 0, 2)},
        {{21},
         {line(TR("Непереданных документов:                            %1"), {integer(1097)}),
          line(TR("Дата и время первого непереданного документа:       %1"), {dateTime(1098)})}},
    };
    return layout;
}

// FN query numbers run from 0 to 13, each listed once; several overlap the device numbers, so
// callers must pick the right table.
std::vector<QueryDefinition> makeFnQueries() {
    // Built once, so query 4 shows all of it and query 5 its first three lines.
    const ResultLines lastReceipt = lastReceiptLines();
    // Shared by queries 12 and 13, whose result lines then read 65598 back as the document number.
    const QueryArgument documentNumber{65598, A::FnDocumentNumber};
    // Query 0 reads the one parameter 65624 in six forms (text, integer, general, flag, date and
    // time, bytes), so the same value appears under every type. Query 1 shows bits 0 to 5 of 65640
    // one per line through bitYesNo.
    return {
        {0,
         {{65623, A::AttributeNumber}},
         {{line(TR("Строка:        %1"), {text(65624)}),
           line(TR("Целое:         %1"), {integer(65624)}),
           line(TR("Дробное:       %1"), {general(65624)}),
           line(TR("Логическое:    %1"), {flagNumber(65624)}),
           line(TR("Дата и время:  %1"), {dateTime(65624)}),
           line(TR("Массив байтов: [%1]"), {bytes(65624)})}}},
        {1,
         {},
         {{line(TR("Статус информационного обмена с ОФД:")),
           line(TR("Транспортное соединение установлено:                %1"), {bitYesNo(65640, 0)}),
           line(TR("Eсть сообщение для передачи в ОФД:                  %1"), {bitYesNo(65640, 1)}),
           line(TR("Ожидание ответного сообщения (квитанции) от ОФД:    %1"), {bitYesNo(65640, 2)}),
           line(TR("Eсть команда от ОФД:                                %1"), {bitYesNo(65640, 3)}),
           line(TR("Изменились настройки соединения с ОФД:              %1"), {bitYesNo(65640, 4)}),
           line(TR("Ожидание ответа на команду от ОФД:                  %1"), {bitYesNo(65640, 5)}),
           line(""),
           line(TR("Производится чтение сообщения для ОФД:              %1"), {yesNo(65691)}),
           line(TR("Непереданных документов:                            %1"), {integer(65625)}),
           line(TR("Номер первого непереданного документа:              %1"), {integer(65598)}),
           line(TR("Дата и время первого непереданного документа:       %1"), {dateTime(65590)})}}},
        {2,
         {},
         {{line(TR("Серийный номер:                         %1"), {text(65559)}),
           line(TR("Версия:                                 %1"), {text(65636)}),
           line(TR("Тип ФН:                                 %1"), {fnType(65635)}),
           line(TR("Состояние ФН:                           %1"), {fnState(65648)}), line(""),
           line(TR("Флаги предупреждений (%1h):"), {hexCode(65720)}),
           line(TR("Требуется срочная замена ФН:            %1"), {yesNo(65686)}),
           line(TR("Исчерпан ресурс ФН:                     %1"), {yesNo(65687)}),
           line(TR("Память ФН переполнена:                  %1"), {yesNo(65688)}),
           line(TR("Превышено время ожидания ответа от ОФД: %1"), {yesNo(65689)}),
           line(TR("Критическая ошибка ФН :                 %1"), {yesNo(65690)})}}},
        {3,
         {},
         {{line(TR("Дата и время:                           %1"), {dateTime(65590)}),
           line(TR("Номер регистрации/перерегистрации:      %1"), {integer(65638)}),
           line(TR("Номер ФД регистрации/перерегистрации:   %1"), {integer(65598)})}}},
        {4, {}, {lastReceipt}},
        {5, {}, {slice(lastReceipt, 0, 3)}},
        {6,
         {},
         {{line(TR("Кол-во чеков за смену: %1"), {integer(65597)}),
           line(TR("Номер смены:           %1"), {integer(65599)})}}},
        {7,
         {},
         {{line(TR("Версия ФФД ККТ:  %1"), {ffdVersion(65627)}),
           line(TR("Версия ФФД ФН:   %1"), {ffdVersion(65628)}),
           line(TR("Версия ФФД:      %1"), {ffdVersion(65629)}),
           line(TR("Минимальная версия ФФД ККТ:  %1"), {ffdVersion(65692)}),
           line(TR("Максимальная версия ФФД ККТ:  %1"), {ffdVersion(65693)})}}},
        {8,
         {},
         {{line(TR("Дата и время:             %1"), {dateTime(65590)}),
           line(TR("Перерегистраций сделано:  %1"), {integer(65638)}),
           line(TR("Перерегистраций осталось: %1"), {integer(65637)})}}},
        {9,
         {},
         {{line(TR("Регистрационный номер ККТ:                  %1"), {text(1037)}),
           line(TR("ИНН организации:                            %1"), {text(1018)}),
           line(TR("Наименование организации:                   %1"), {text(1048)}),
           line(TR("E-mail:                                     %1"), {text(1117)}),
           flagListLine(TR("Системы налогообложения:"), 1062, taxationTypeLabels),
           flagListLine(TR("Агент:"), 1057, agentTypeLabels, true),
           line(TR("Адрес расчетов:                             %1"), {text(1009)}),
           line(TR("Место расчетов:                             %1"), {text(1187)}),
           line(TR("Адрес сайта ФНС:                            %1"), {text(1060)}),
           line(TR("Номер автомата:                             %1"), {text(1036)}),
           line(TR("Признак автономного режима:                 %1"), {yesNo(1002)}),
           line(TR("Признак установки принтера в автомате:      %1"), {yesNo(1221)}),
           line(TR("Признак АС БСО:                             %1"), {yesNo(1110)}),
           line(TR("Признак шифрования:                         %1"), {yesNo(1056)}),
           line(TR("Признак автоматического режима:             %1"), {yesNo(1001)}),
           line(TR("Признак ККТ для расчетов только в Интернет: %1"), {yesNo(1108)}),
           line(TR("Продажа подакцизного товара:                %1"), {yesNo(1207)}),
           line(TR("Признак расчетов за услуги:                 %1"), {yesNo(1109)}),
           line(TR("Признак проведения азартных игр:            %1"), {yesNo(1193)}),
           line(TR("Признак проведения лотереи:                 %1"), {yesNo(1126)}),
           line(TR("ОФД:                                        %1 (%2)"),
                {text(1046), text(1017)}),
           line(TR("Версия ФФД:                                 %1"), {ffdVersion(1209)})}}},
        {10, {}, {{line(TR("Кол-во документов за смену: %1"), {integer(65625)})}}},
        {11,
         {},
         {{line(TR("Ошибка сети:     %1h (%2)"), {hexCode(65663), text(65698)}),
           line(TR("Ошибка ОФД:      %1h (%2)"), {hexCode(65664), text(65700)}),
           line(TR("Ошибка ФН:       %1h (%2)"), {hexCode(65665), text(65699)}),
           line(TR("Номер ФД:        %1"), {integer(65598)}),
           line(TR("Код команды ФН:  %1h"), {hexCode(65666)})}}},
        {12,
         {documentNumber},
         {{line(TR("Дата и время ОФД:       %1"), {dateTime(65590)}),
           line(TR("Фискальный признак ОФД: %1"), {bytes(65669)}),
           line(TR("Номер ФД:               %1"), {integer(65598)})}}},
        {13, {documentNumber}, documentByNumberLayout()},
    };
}

// Linear search that returns the first entry with that type, or nullptr. The pointer points into
// the vector itself, so it stays valid only while the vector is unchanged, which holds for the
// static tables below.
const QueryDefinition* findQuery(const std::vector<QueryDefinition>& queries, int type) {
    const auto found =
        std::find_if(queries.begin(), queries.end(),
                     [type](const QueryDefinition& query) { return query.type == type; });
    return found == queries.end() ? nullptr : &*found;
}

} // namespace

// The table is built on the first call, since a function-local static is initialised once even
// with concurrent callers. It is never changed afterwards, so the returned pointer stays good for
// the rest of the program.
const QueryDefinition* deviceQuery(int type) {
    static const std::vector<QueryDefinition> queries = makeDeviceQueries();
    return findQuery(queries, type);
}

// Works like deviceQuery over the FN table; fnQuery(0) and deviceQuery(0) are different queries
// with different layouts.
const QueryDefinition* fnQuery(int type) {
    static const std::vector<QueryDefinition> queries = makeFnQueries();
    return findQuery(queries, type);
}
