#include "app/design_metrics.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <cmath>

QFont DesignFont() {
  QFont Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  Font.setPointSizeF(8);
  return Font;
}

double DesignScale(const QFont& Font) {
  static const QString Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  return QFontMetricsF(Font).horizontalAdvance(Letters) / Letters.size() / kDesignLetterWidth;
}

QRect DesignRect(int Left, int Top, int Width, int Height, double Scale) {
  auto Edge = [Scale](int V) { return static_cast<int>(std::lround(V * Scale)); };
  return QRect(QPoint(Edge(Left), Edge(Top)), QPoint(Edge(Left + Width) - 1, Edge(Top + Height) - 1));
}
