#include "clickablelabel.h"

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ClickableLabel::mousePressEvent(QMouseEvent*) {
    // The press is taken here and not passed on to QLabel.
    emit clicked();
}
