#include "app/window/qt/design_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include "app/window/design_metrics.h"

QFont DesignFont() {
  QFont Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  Font.setPointSizeF(8);
  return Font;
}

double DesignScale(const QFont& Font) {
  return DesignScale(QFontMetricsF(Font).horizontalAdvance(QString::fromLatin1(kDesignLetters)));
}

QRect DesignQRect(int Left, int Top, int Width, int Height, double Scale) {
  const TDesignRect R = DesignRect(Left, Top, Width, Height, Scale);
  return QRect(R.Left, R.Top, R.Width(), R.Height());
}
