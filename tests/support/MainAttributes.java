// The main attributes of JARs and manifest files as the JDK reads them, for the tests:
//   java MainAttributes.java IN OUT [IN OUT ...]
// IN is a JAR (name ending in ".jar") or a manifest file; OUT gets, in UTF-8, a name line
// and a value line for each main attribute, in the manifest's order.
import java.io.FileInputStream;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Map;
import java.util.jar.JarFile;
import java.util.jar.Manifest;

public class MainAttributes {
  public static void main(String[] args) throws Exception {
    for (int i = 0; i + 1 < args.length; i += 2) {
      Manifest manifest;
      if (args[i].endsWith(".jar")) {
        try (JarFile jar = new JarFile(args[i])) {
          manifest = jar.getManifest();
        }
      } else {
        try (InputStream in = new FileInputStream(args[i])) {
          manifest = new Manifest(in);
        }
      }
      StringBuilder out = new StringBuilder();
      for (Map.Entry<Object, Object> e : manifest.getMainAttributes().entrySet())
        out.append(e.getKey()).append('\n').append(e.getValue()).append('\n');
      Files.write(Paths.get(args[i + 1]), out.toString().getBytes(StandardCharsets.UTF_8));
    }
  }
}
