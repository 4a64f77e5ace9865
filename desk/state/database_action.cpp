/*
 * Shows the wait cursor for exactly the action's lifetime; Qt stacks override cursors, so nested
 * actions restore in turn.
 */
#include "desk/state/database_action.h"

#include <QCursor>
#include <QGuiApplication>

namespace desk::state {

DatabaseAction::DatabaseAction()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

DatabaseAction::~DatabaseAction()
{
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace desk::state
