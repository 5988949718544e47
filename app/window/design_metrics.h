#pragma once
// The window's places and sizes are design metrics at 96 dpi for an 8-point font. The
// window takes an 8-point font of the desktop's sans family and scales every rectangle by
// that font's average letter width against the design font's, so the table's proportions
// hold (and captions fit) at any dpi and with any desktop font.
#include <QFont>
#include <QRect>

// Average width of the letters a-z, A-Z of the design font (MS Sans Serif, 8 points) at
// 96 dpi, in pixels.
constexpr double kDesignLetterWidth = 5.6;

QFont DesignFont();
// The font's average letter width against the design font's.
double DesignScale(const QFont& Font);
// A design rectangle scaled; edges are rounded, so neighbours stay neighbours.
QRect DesignRect(int Left, int Top, int Width, int Height, double Scale);
