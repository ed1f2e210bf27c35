#pragma once

#include <QPushButton>

namespace frostloom {

// A push button whose caption wraps at blanks onto further lines when it is wider than the
// button, as the narrow column buttons need ("Re- set"). It is never a default button, so
// Enter does not click it from elsewhere in the window.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CommandButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace frostloom
