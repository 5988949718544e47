#pragma once
// --update on one JAR: a JAR without a JAD gets a new one as usual; an existing JAD gets
// the JAR's true MIDlet-Jar-Size and MIDlet-Jar-URL (and with FromManifest the manifest's
// MIDlet-Name, -Version and -Vendor), every other line kept byte for byte, written in one
// step like every JAD. What a phone would still refuse is said: a name, version or vendor
// that differs from the manifest, a signed JAD whose JAR changed size.
#include "app/folder_mode/folder_run.h"

// Folder: the JAR's open folder, where its JAD is looked at, read and written (-1: by path).
TJarRow UpdateJarRow(const TFoundJar& Jar, int Folder, const TStepRunner& Run, bool DryRun, bool FromManifest);
