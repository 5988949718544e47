// A phone's OTA installer as far as the JDK can play one, for the server tests:
//   java OtaClient.java JAD-URL [JAD-URL ...]
// For each JAD: fetches it, reads it with java.util.jar.Manifest, takes MIDlet-Jar-URL as a
// strict java.net.URI (a blank or a stray "%" fails there, as in the MIDP installer),
// fetches the JAR from it and checks its size against MIDlet-Jar-Size. Prints one line
// per JAD: "OK <name> <size> <jar-url>" or "FAIL <jad-url> <why>"; exits 1 on any FAIL.
import java.io.ByteArrayInputStream;
import java.io.InputStream;
import java.net.HttpURLConnection;
import java.net.URI;
import java.net.URL;
import java.util.jar.Attributes;
import java.util.jar.Manifest;

public class OtaClient {
  static byte[] fetch(URL url, String[] type) throws Exception {
    HttpURLConnection c = (HttpURLConnection) url.openConnection();
    c.setConnectTimeout(10000);
    c.setReadTimeout(10000);
    if (c.getResponseCode() != 200) throw new Exception("HTTP " + c.getResponseCode() + " for " + url);
    type[0] = c.getContentType();
    try (InputStream in = c.getInputStream()) {
      return in.readAllBytes();
    }
  }

  public static void main(String[] args) throws Exception {
    boolean failed = false;
    for (String jadUrl : args) {
      try {
        String[] type = new String[1];
        byte[] jad = fetch(new URI(jadUrl).toURL(), type);
        if (!type[0].startsWith("text/vnd.sun.j2me.app-descriptor")) throw new Exception("JAD type " + type[0]);
        Attributes a = new Manifest(new ByteArrayInputStream(jad)).getMainAttributes();
        String jarUrl = a.getValue("MIDlet-Jar-URL");
        URI uri = new URI(jarUrl);
        if (!uri.isAbsolute()) throw new Exception("relative MIDlet-Jar-URL " + jarUrl);
        long size = Long.parseLong(a.getValue("MIDlet-Jar-Size"));
        new URI(a.getValue("MIDlet-Install-Notify"));
        byte[] jar = fetch(uri.toURL(), type);
        if (!type[0].equals("application/java-archive")) throw new Exception("JAR type " + type[0]);
        if (jar.length != size) throw new Exception("JAR of " + jar.length + " bytes, JAD says " + size);
        System.out.println("OK " + a.getValue("MIDlet-Name") + " " + size + " " + jarUrl);
      } catch (Exception e) {
        failed = true;
        System.out.println("FAIL " + jadUrl + " " + e);
      }
    }
    System.exit(failed ? 1 : 0);
  }
}
