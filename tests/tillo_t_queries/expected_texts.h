// Answers that more than one test expects whole.
#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

// The self-test answer (device query 34): "×" on the given lines (1 to 13), "✓" on the others.
inline QString selfTestText(std::initializer_list<int> failedLines = {}) {
    const char* const labels[] = {
        "Введен ЗН:                 ", "Часы реального времени:    ", "Настройки:                 ",
        "Счетчики:                  ", "Пользовательская память:   ", "Сервисные регистры:        ",
        "Реквизиты:                 ", "Нет ошибок ФН:             ", "Подходящий ФН:             ",
        "Нет аппаратных ошибок:     ", "Диспетчер памяти:          ", "Скрипты:                   ",
        "Перезагрузка не требуется: "};
    QStringList lines;
    int number = 0;
    for (const char* label : labels) {
        ++number;
        const bool failed =
            std::find(failedLines.begin(), failedLines.end(), number) != failedLines.end();
        lines << QString::fromUtf8(label) + (failed ? QStringLiteral("×") : QStringLiteral("✓"));
    }
    return lines.join('\n');
}
