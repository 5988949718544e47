#include "app/window/design_metrics.h"

#include <cmath>

double DesignScale(double LettersWidth) {
  return LettersWidth / (sizeof(kDesignLetters) - 1) / kDesignLetterWidth;
}

TDesignRect DesignRect(int Left, int Top, int Width, int Height, double Scale) {
  auto Edge = [Scale](int V) { return static_cast<int>(std::lround(V * Scale)); };
  return TDesignRect{Edge(Left), Edge(Top), Edge(Left + Width), Edge(Top + Height)};
}
