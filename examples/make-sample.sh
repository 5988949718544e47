#!/usr/bin/env bash
# Makes examples/HelloMidlet.jar, the sample JAR of scripts/run-sample.sh, with the JDK's
# javac and jar: a stand-in class (the phone's MIDP classes are not needed to make a JAD),
# a small resource and a MIDlet manifest. Fixed dates keep the JAR the same on every run.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/classes"
cat > "$work/HelloMidlet.java" <<'JAVA'
/** Stands in for a MIDlet of the sample: prints its greeting. */
public class HelloMidlet {
  public static void main(String[] args) {
    System.out.println("Hello, phone!");
  }
}
JAVA
javac -nowarn --release 8 -d "$work/classes" "$work/HelloMidlet.java" 2>/dev/null
printf 'Hello, phone!\n' > "$work/classes/hello.txt"

cat > "$work/manifest.txt" <<'MF'
MIDlet-1: Hello, , HelloMidlet
MIDlet-Name: HelloMidlet
MIDlet-Vendor: Quillet
MIDlet-Version: 1.0.0
MIDlet-Description: The sample JAR of Quillet
MicroEdition-Profile: MIDP-2.0
MicroEdition-Configuration: CLDC-1.1
MF

rm -f HelloMidlet.jar
jar --create --file HelloMidlet.jar --manifest "$work/manifest.txt" --date 2024-01-01T00:00:02Z \
  -C "$work/classes" .
echo "examples/HelloMidlet.jar: $(stat -c %s HelloMidlet.jar) bytes"
