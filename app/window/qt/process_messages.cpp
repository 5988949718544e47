#include "app/window/qt/process_messages.h"

#include <QApplication>

void ProcessMessages() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QCoreApplication::processEvents();
}
