#pragma once

#include <QPushButton>

namespace frostloom {

// A push button whose caption wraps at blanks onto further lines when it is wider than the
// button, as the narrow column buttons need ("Re- set"). It is never a default button, so
// Enter does not click it from elsewhere in the window; Enter and Return click it only when it
// has the focus, as Space does: down while the key is held, one click when it is let go.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CommandButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

} // namespace frostloom
