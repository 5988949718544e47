#pragma once
// The design metrics (design_metrics.h) in Qt's terms: the window's font and its scale.
#include <QFont>
#include <QRect>

QFont DesignFont();
// The font's average letter width against the design font's.
double DesignScale(const QFont& Font);
// A design rectangle scaled (DesignRect of design_metrics.h).
QRect DesignQRect(int Left, int Top, int Width, int Height, double Scale);
