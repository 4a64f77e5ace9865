/*
 * Reports whether a skin engine can start: only while it is marked available and the running
 * application object is a QApplication.
 */
#include "desk/skin_engine.h"

#include <QApplication>

namespace {

bool engineAvailable = true;

}  // namespace

bool StartSkinEngine()
{
    return engineAvailable && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void SetSkinEngineAvailable(bool available)
{
    engineAvailable = available;
}
