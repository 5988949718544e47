#pragma once
// The window's design settings of its archive component, which every JAD step takes.
class TZipCask;

// The window's design settings of its archive component (ZipCask1).
void ConfigureZipCask(TZipCask& Cask);
