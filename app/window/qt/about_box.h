#pragma once
// The About box of the Qt face.
#include <memory>
#include <string>

class QMessageBox;

// The information box that shows Text: caption "Information", the information icon, one
// OK. Parentless, so it is centred on the screen.
std::unique_ptr<QMessageBox> MakeAboutBox(const std::string& Text);
// Shows the box and waits for its OK.
void ShowAboutBox(const std::string& Text);
