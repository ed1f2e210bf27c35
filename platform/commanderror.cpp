#include "commanderror.h"

#include <QMessageBox>
#include <QWidget>

#include <exception>

namespace frostloom {

ErrorReporter MessageBoxReporter()
{
    return [](QWidget *parent, const QString &message) {
        QMessageBox::critical(parent, parent != nullptr ? parent->windowTitle() : QString(),
                              message);
    };
}

std::optional<QString> Attempt(const std::function<void()> &steps)
{
    try {
        steps();
        return std::nullopt;
    } catch (const Error &error) {
        return QString::fromStdString(error.what());
    } catch (const std::exception &error) {
        return QStringLiteral("Error: %1").arg(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace frostloom
