#pragma once
// The window's places and sizes are design metrics at 96 dpi for an 8-point font. The
// window takes an 8-point font of the desktop's sans family and scales every rectangle by
// that font's average letter width against the design font's, so the table's proportions
// hold (and captions fit) at any dpi and with any desktop font.

// Average width of the letters a-z, A-Z of the design font (MS Sans Serif, 8 points) at
// 96 dpi, in pixels.
constexpr double kDesignLetterWidth = 5.6;

// The letters whose average width gives the scale.
inline constexpr char kDesignLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A rectangle in pixels; Right and Bottom are just outside it.
struct TDesignRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

// A font's average letter width against the design font's, from the advance width of
// kDesignLetters together.
double DesignScale(double LettersWidth);
// A design rectangle scaled; edges are rounded, so neighbours stay neighbours.
TDesignRect DesignRect(int Left, int Top, int Width, int Height, double Scale);
