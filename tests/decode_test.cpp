// Entry data decoding: stored and deflated items, chunking, the checks against the
// directory, the size bound, and the traditional decryption with its password request.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "support/CaskProbe.h"
#include "support/ScriptedPrompts.h"
#include "support/LinuxOnly.h"
#include "support/Tools.h"

namespace {

constexpr size_t MiB = 1048576;

std::string Text(TMemoryStream& M) {
  return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.Size()));
}

// A stream that takes at most Limit bytes in all.
class TShortStream : public TMemoryStream {
public:
  explicit TShortStream(int64_t Limit) : Limit_(Limit) {}
  int64_t Write(const void* Buffer, int64_t Count) override {
    int64_t N = std::min(Count, Limit_ - Size());
    return N > 0 ? TMemoryStream::Write(Buffer, N) : 0;
  }

private:
  int64_t Limit_;
};

class DecodeTest : public ::testing::Test {
protected:
  // Builds, opens and decodes item I; Out gets what was written.
  bool DecodeBuilt(ZipBuilder& B, int32_t I = 0) {
    Cask.Open(B, Dir);
    return Cask.Decode(I, Out);
  }
  // ppProcess file reports seen by the handler, as ItemBytesDone values.
  void WatchChunks() {
    Cask.OnFileProgress = [this](TComponent* S, const std::string&, double, TZCProcessOperation, TZCProgressPhase P,
                                 bool&) {
      if (P == ppProcess) Chunks.push_back(static_cast<int64_t>(static_cast<TZCBaseArchiver*>(S)->ItemBytesDone));
    };
  }

  TTempDir Dir;
  TCaskProbe Cask;
  TMemoryStream Out;
  std::vector<int64_t> Chunks;
};

// ---------------------------------------------------------------- sound items

struct GoodCase {
  const char* Name;
  std::string Data;
  bool Deflate;
  std::vector<int64_t> Chunks;  // ItemBytesDone at each chunk; empty: not checked
};

TEST_F(DecodeTest, SoundItemsDecodeToTheirBytes) {
  const std::string Zeros(20 * MiB, '\0');  // one packed chunk that inflates to 20 MiB
  const std::vector<GoodCase> Cases = {
      {"stored empty", "", false, {}},
      {"deflated empty", "", true, {0}},
      {"stored few", "abc", false, {0}},
      {"deflated few", "hello hello hello", true, {0}},
      {"stored 1 MiB", NoiseBytes(MiB), false, {0}},
      {"deflated 1 MiB", std::string(MiB, 'x'), true, {}},
      {"stored 3,000,000", NoiseBytes(3000000), false, {0, 1048576, 2097152}},
      {"deflated over 1 MiB packed", NoiseBytes(3000000, 7), true, {}},
      {"deflated far beyond the first output buffer", Zeros, true, {0}},
  };
  for (const GoodCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir D;
    TCaskProbe K;
    ZipBuilder B;
    ZipEntry& E = B.Add("item.bin", C.Data);
    if (C.Deflate) E.Deflate();
    K.Open(B, D);
    std::vector<int64_t> Seen;
    K.OnFileProgress = [&](TComponent*, const std::string&, double, TZCProcessOperation, TZCProgressPhase P, bool&) {
      if (P == ppProcess) Seen.push_back(static_cast<int64_t>(K.ItemBytesDone));
    };
    TMemoryStream M;
    EXPECT_TRUE(K.Decode(0, M));
    EXPECT_TRUE(Text(M) == C.Data) << "decoded " << M.Size() << " of " << C.Data.size() << " bytes";
    if (!C.Chunks.empty()) {
      EXPECT_EQ(Seen, C.Chunks);
    }
  }
}

TEST_F(DecodeTest, ThreeMillionStoredBytesComeInThreeChunksWithAReportPairBeforeEach) {
  ZipBuilder B;
  B.Add("big.bin", NoiseBytes(3000000));
  Cask.Open(B, Dir);
  TEventLog Log;
  Log.WatchProgress(Cask);
  Cask.ItemsSelected = 1;
  ASSERT_TRUE(Cask.Decode(0, Out));
  // 1,048,576 / 3,000,000 = 34.95 %, 2,097,152 / 3,000,000 = 69.9 %.
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{
                           "file process big.bin 0.0", "overall process 0.0",
                           "file process big.bin 35.0", "overall process 35.0",
                           "file process big.bin 69.9", "overall process 69.9"}));
  EXPECT_EQ(Cask.ItemBytesTotal, 3000000.0);
  EXPECT_EQ(Cask.ItemBytesDone, 2097152.0);
}

TEST_F(DecodeTest, DeflatedItemOverOneChunkGetsTheZlibHeaderOnlyOnce) {
  // Each of the three chunks after the first would break if it got the header too.
  std::string Data = NoiseBytes(2 * MiB, 3) + std::string(MiB, 'a') + NoiseBytes(MiB, 4);
  ZipBuilder B;
  B.Add("mixed.bin", Data).Deflate(9);
  WatchChunks();
  ASSERT_TRUE(DecodeBuilt(B));
  EXPECT_EQ(Chunks.size(), 4u);
  EXPECT_TRUE(Text(Out) == Data);
}

TEST_F(DecodeTest, LocalExtraFieldLongerThanTheCentralOneDecidesWhereDataBegins) {
  ZipBuilder B;
  B.Add("a.txt", "local extra").Deflate().LocalExtra(ZipBytes(300, 0x55));
  ASSERT_TRUE(DecodeBuilt(B));
  EXPECT_EQ(Text(Out), "local extra");
}

TEST_F(DecodeTest, Zip64SizesAreTakenWhenTheCentralOnesAreSaturated) {
  ZipBuilder B;
  B.Add("z.txt", "zip64 sized").Deflate().Zip64Sizes();
  ASSERT_TRUE(DecodeBuilt(B));
  EXPECT_EQ(Text(Out), "zip64 sized");
}

TEST_F(DecodeTest, DataDescriptorItemsUseTheCentralValues) {
  ZipBuilder B;
  B.Add("d.txt", "described later").Deflate().DataDescriptor();
  ASSERT_TRUE(DecodeBuilt(B));
  EXPECT_EQ(Text(Out), "described later");
}

// ---------------------------------------------------------------- failures

struct BadCase {
  const char* Name;
  std::function<void(ZipBuilder&)> Build;
  size_t Written;  // bytes that reach the output
};

TEST_F(DecodeTest, DamagedItemsAnswerFalse) {
  const std::string Hundred = NoiseBytes(100);
  ZipBytes Deflated = ZipBuilder::Deflated(AsBytes("trailing bytes follow the deflate data"));
  auto WithTrailer = [&](size_t N) {
    ZipBytes P = Deflated;
    P.insert(P.end(), N, 0xEE);
    return P;
  };
  const std::vector<BadCase> Cases = {
      {"one changed byte (CRC differs)",
       [&](ZipBuilder& B) {
         std::string D = Hundred;
         D[40] ^= 1;
         B.Add("x", D).EditCentral([&](TCentralHeader& H) { H.Crc32 = ZipBuilder::Crc32(AsBytes(Hundred)); });
       },
       100},
      {"stored: 99 of 100 bytes",
       [&](ZipBuilder& B) { B.Add("x", Hundred.substr(0, 99)).EditCentral([](TCentralHeader& H) { H.UncompressedSize = 100; }); },
       99},
      {"deflated: 99 of 100 bytes",
       [&](ZipBuilder& B) {
         B.Add("x", Hundred.substr(0, 99)).Deflate().EditCentral([](TCentralHeader& H) { H.UncompressedSize = 100; });
       },
       99},
      {"damaged deflate data",
       [&](ZipBuilder& B) {
         ZipBytes P = ZipBuilder::Deflated(AsBytes(Hundred));
         P[0] = 0xFF;  // final block of the reserved type 3
         B.Add("x", Hundred).Method(8, P);
       },
       0},
      {"unknown method", [&](ZipBuilder& B) { B.Add("x", Hundred).Method(12, AsBytes(Hundred)); }, 0},
      {"4 bytes behind the deflate data",
       [&](ZipBuilder& B) { B.Add("x", "trailing bytes follow the deflate data").Method(8, WithTrailer(4)); }, 0},
      {"9 bytes behind the deflate data",
       [&](ZipBuilder& B) { B.Add("x", "trailing bytes follow the deflate data").Method(8, WithTrailer(9)); }, 0},
      {"deflated, packed size 0, 5 bytes declared",
       [&](ZipBuilder& B) { B.Add("x", "12345").Method(8, {}); }, 0},
      {"stored longer than declared",
       [&](ZipBuilder& B) { B.Add("x", Hundred).EditCentral([](TCentralHeader& H) { H.UncompressedSize = 60; }); },
       61},
  };
  for (const BadCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir D;
    TCaskProbe K;
    ZipBuilder B;
    C.Build(B);
    K.Open(B, D);
    TMemoryStream M;
    EXPECT_FALSE(K.Decode(0, M));
    EXPECT_EQ(static_cast<size_t>(M.Size()), C.Written);
    EXPECT_FALSE(K.SkipFlag);
  }
}

TEST_F(DecodeTest, OneToThreeBytesBehindTheDeflateDataPass) {
  const std::string Plain = "trailing bytes follow the deflate data";
  for (size_t N = 1; N <= 3; ++N) {
    SCOPED_TRACE(N);
    TTempDir D;
    TCaskProbe K;
    ZipBytes P = ZipBuilder::Deflated(AsBytes(Plain));
    P.insert(P.end(), N, 0xEE);
    ZipBuilder B;
    B.Add("x", Plain).Method(8, P);
    K.Open(B, D);
    TMemoryStream M;
    EXPECT_TRUE(K.Decode(0, M));
    EXPECT_EQ(Text(M), Plain);
  }
}

TEST_F(DecodeTest, DeflateEndBeforeThePackedBytesEndLetsTheChecksDecide) {
  // Behind the deflate data, the zlib trailer that matches it and then more bytes: zlib
  // reports the stream's end with input left, which is never fed again.
  const std::string Plain = "ends early";
  ZipBytes P = ZipBuilder::Deflated(AsBytes(Plain));
  uint32_t Adler = adler32(1, reinterpret_cast<const Bytef*>(Plain.data()), static_cast<uInt>(Plain.size()));
  for (int Shift = 24; Shift >= 0; Shift -= 8) P.push_back(static_cast<uint8_t>(Adler >> Shift));
  P.insert(P.end(), 2 * MiB, 0x42);  // a second and third chunk after the end
  ZipBuilder B;
  B.Add("x", Plain).Method(8, P);
  WatchChunks();
  EXPECT_TRUE(DecodeBuilt(B));
  EXPECT_EQ(Text(Out), Plain);
  EXPECT_EQ(Chunks.size(), 3u);
}

TEST_F(DecodeTest, ShortPackedDataAnswersFalse) {
  ZipBuilder B;
  B.Add("x", NoiseBytes(1000)).Deflate();
  ZipBytes Bytes = B.Build();
  Cask.Open(B, Dir);
  // The item as the directory has it, over an archive cut in the middle of its data.
  const TDirItem Item = Cask.Item(0);
  TMemoryStream Cut;
  Cut.Write(Bytes.data(), static_cast<int64_t>(B.Offsets().Entries[0].Data + 500));
  Cut.SetPosition(0);
  EXPECT_FALSE(Cask.DecodeItem(Cut, Out, Item));
  EXPECT_EQ(Out.Size(), 0);
}

TEST_F(DecodeTest, LocalHeaderCutShortRaisesTheStreamReadError) {
  ZipBuilder B;
  B.Add("x", "abc");
  ZipBytes Bytes = B.Build();
  Cask.Open(B, Dir);
  const TDirItem Item = Cask.Item(0);
  TMemoryStream Cut;
  Cut.Write(Bytes.data(), 20);
  Cut.SetPosition(0);
  EXPECT_THROW(Cask.DecodeItem(Cut, Out, Item), EReadError);
}

TEST_F(DecodeTest, OutputThatTakesFewerBytesAnswersFalse) {
  ZipBuilder B;
  B.Add("x", "twenty bytes of text");
  Cask.Open(B, Dir);
  TShortStream Short(10);
  EXPECT_FALSE(Cask.Decode(0, Short));
}

// ---------------------------------------------------------------- the size bound

TEST_F(DecodeTest, BombStopsOneByteBeyondItsDeclaredSize) {
  // 64 MiB of zeros in about 64 KB of deflate data, declared as 1,000 bytes.
  std::string Zeros(64 * MiB, '\0');
  ZipBuilder B;
  B.Add("bomb", Zeros).Deflate(9).EditCentral([](TCentralHeader& H) { H.UncompressedSize = 1000; });
  Zeros.clear();
  Zeros.shrink_to_fit();
  WatchChunks();
  EXPECT_FALSE(DecodeBuilt(B));
  EXPECT_EQ(Out.Size(), 1001);
  EXPECT_EQ(Chunks.size(), 1u);
}

TEST_F(DecodeTest, BombOverSeveralChunksReadsNoChunkAfterThePassedSize) {
  // Stored: 3,000,000 packed bytes declared as 1,500,000: the second chunk passes the
  // size, the third is never read.
  ZipBuilder B;
  B.Add("long", NoiseBytes(3000000)).EditCentral([](TCentralHeader& H) { H.UncompressedSize = 1500000; });
  WatchChunks();
  EXPECT_FALSE(DecodeBuilt(B));
  EXPECT_EQ(Out.Size(), 1500001);
  EXPECT_EQ(Chunks, (std::vector<int64_t>{0, 1048576}));
}

TEST_F(DecodeTest, DeflatedBombSpreadOverChunksStopsInTheChunkThatPassesTheSize) {
  // Two deflated chunks of noise (no growth of the output buffer), then zeros: the
  // declared size is reached inside the third chunk.
  std::string Data = NoiseBytes(2 * MiB, 9) + std::string(20 * MiB, '\0');
  ZipBuilder B;
  B.Add("b", Data).Deflate(9).EditCentral([](TCentralHeader& H) { H.UncompressedSize = 3 * MiB; });
  WatchChunks();
  EXPECT_FALSE(DecodeBuilt(B));
  EXPECT_EQ(static_cast<size_t>(Out.Size()), 3 * MiB + 1);
  EXPECT_EQ(Chunks.size(), 3u);
}

// Raw deflate data of Count zero bytes, made without holding them.
[[maybe_unused]] ZipBytes DeflatedZeros(size_t Count) {
  z_stream Z{};
  EXPECT_EQ(deflateInit2(&Z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<uint8_t> In(MiB, 0), Buf(MiB);
  ZipBytes Out;
  for (size_t Left = Count;;) {
    size_t N = std::min(Left, MiB);
    Left -= N;
    Z.next_in = In.data();
    Z.avail_in = static_cast<uInt>(N);
    int Flush = Left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int R;
    do {
      Z.next_out = Buf.data();
      Z.avail_out = static_cast<uInt>(Buf.size());
      R = deflate(&Z, Flush);
      Out.insert(Out.end(), Buf.data(), Buf.data() + (Buf.size() - Z.avail_out));
    } while (Z.avail_out == 0);
    if (Left == 0 && R == Z_STREAM_END) break;
  }
  deflateEnd(&Z);
  return Out;
}

TEST_F(DecodeTest, BombNeverHoldsMoreThanAboutOneChunkOfOutput) {
#if defined(_WIN32)
  GTEST_SKIP() << "Linux only: the address-space limit (setrlimit)";
#elif defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
#else
  // 512 MiB of zeros in one packed chunk, declared as 1 byte. The decoder runs in a child
  // whose address space may grow by 128 MiB only: enough for a chunk and its output
  // buffer, far too little for what the chunk inflates to.
  ZipBuilder B;
  B.Add("bomb", "x").Method(8, DeflatedZeros(512 * MiB));
  Cask.Open(B, Dir);
  ASSERT_LT(B.Offsets().Entries[0].DataEnd - B.Offsets().Entries[0].Data, MiB);
  EXPECT_EXIT(
      {
        struct rlimit Limit;
        std::string Status = ReadWholeFile("/proc/self/statm");
        size_t Pages = std::stoul(Status);
        Limit.rlim_cur = Limit.rlim_max = Pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) + 128 * MiB;
        ::setrlimit(RLIMIT_AS, &Limit);
        bool Ok = true;
        try {
          Ok = Cask.Decode(0, Out);
        } catch (const std::bad_alloc&) {
          std::_Exit(3);
        }
        std::_Exit(!Ok && Out.Size() == 2 ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

// ---------------------------------------------------------------- encryption

TEST_F(DecodeTest, EncryptedItemsDecodeWithTheRightPassword) {
  const std::string Long = NoiseBytes(1500000, 5);
  struct Case {
    const char* Name;
    bool Deflate, Descriptor;
    std::string Data;
  };
  const std::vector<Case> Cases = {
      {"stored", false, false, "secret stored"},
      {"deflated", true, false, "secret deflated secret deflated"},
      {"deflated with descriptor", true, true, "secret with a descriptor"},
      {"stored over two chunks", false, false, Long},
      {"empty", false, false, ""},
  };
  TScriptedPromptsScope Prompts;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir D;
    TCaskProbe K;
    ZipBuilder B;
    ZipEntry& E = B.Add("s.txt", C.Data).Encrypt("pw").Time(0x1234, 0x5678);
    if (C.Deflate) E.Deflate();
    if (C.Descriptor) E.DataDescriptor();
    K.Open(B, D);
    K.Password = "pw";
    TMemoryStream M;
    EXPECT_TRUE(K.Decode(0, M));
    EXPECT_TRUE(Text(M) == C.Data);
  }
  EXPECT_EQ(Prompts.Count(TPromptKind::Password), 0);
}

TEST_F(DecodeTest, DescriptorItemIsCheckedAgainstTheTimeNotTheZeroCrc) {
  ZipBuilder B;
  // The time's high byte (0x9A) differs from the CRC's and from the local CRC (0).
  B.Add("t.txt", "checked by time").Encrypt("pw").DataDescriptor().Time(0x9A00, 0x5000);
  Cask.Open(B, Dir);
  ASSERT_EQ(Cask.Item(0).Flags & 9, 9);
  TScriptedPromptsScope Prompts;
  Cask.Password = "pw";
  EXPECT_TRUE(Cask.Decode(0, Out));
  EXPECT_EQ(Prompts.Count(TPromptKind::Password), 0);
  EXPECT_EQ(Text(Out), "checked by time");
}

TEST_F(DecodeTest, WrongPasswordAsksBeforeAnyDataIsRead) {
  ZipBuilder B;
  B.Add("dir/s.txt", "secret").Deflate().Encrypt("right");
  Cask.Open(B, Dir);
  TScriptedPromptsScope Prompts;
  Prompts.QueuePassword("still wrong");
  Prompts.QueuePassword("right");
  int PromptsAtFirstChunk = -1;
  Cask.OnFileProgress = [&](TComponent*, const std::string&, double, TZCProcessOperation, TZCProgressPhase, bool&) {
    if (PromptsAtFirstChunk < 0) PromptsAtFirstChunk = Prompts.Count(TPromptKind::Password);
  };
  Cask.Password = "wrong";
  EXPECT_TRUE(Cask.Decode(0, Out));
  EXPECT_EQ(Text(Out), "secret");
  EXPECT_EQ(PromptsAtFirstChunk, 2);
  std::vector<TPromptCall> Calls = Prompts.Calls();
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].Caption, "Password for \"dir/s.txt\"");
  EXPECT_EQ(Calls[0].Text, "Enter password: ");
  EXPECT_EQ(Calls[0].Preset, "wrong");
  EXPECT_EQ(Calls[1].Preset, "still wrong");
  EXPECT_EQ(Cask.Password, "right");  // an accepted password stays
  EXPECT_FALSE(Cask.SkipFlag);
}

TEST_F(DecodeTest, CancelInThePasswordDialogSkipsAndWritesNothing) {
  ZipBuilder B;
  B.Add("s.txt", "secret").Encrypt("right");
  Cask.Open(B, Dir);
  TScriptedPromptsScope Prompts;
  Prompts.QueuePasswordCancel();
  bool Reported = false;
  Cask.OnFileProgress = [&](TComponent*, const std::string&, double, TZCProcessOperation, TZCProgressPhase, bool&) {
    Reported = true;
  };
  Cask.Password = "wrong";
  EXPECT_FALSE(Cask.Decode(0, Out));
  EXPECT_TRUE(Cask.SkipFlag);
  EXPECT_EQ(Out.Size(), 0);
  EXPECT_FALSE(Reported);
  EXPECT_EQ(Cask.Password, "wrong");
}

TEST_F(DecodeTest, OnPasswordAnswerIsTriedFirstForTheNextItem) {
  ZipBuilder B;
  B.Add("one.txt", "first").Encrypt("pw");
  B.Add("two.txt", "second").Deflate().Encrypt("pw", 9);
  Cask.Open(B, Dir);
  TScriptedPromptsScope Prompts;
  std::vector<std::string> Asked;
  Cask.OnPassword = [&](TComponent* S, const std::string& Name, std::string& NewPassword, bool& Skip) {
    EXPECT_EQ(S, &Cask);
    EXPECT_FALSE(Skip);
    Asked.push_back(Name + ":" + NewPassword);
    NewPassword = "pw";
  };
  TMemoryStream Second;
  EXPECT_TRUE(Cask.Decode(0, Out));
  EXPECT_TRUE(Cask.Decode(1, Second));
  EXPECT_EQ(Text(Out), "first");
  EXPECT_EQ(Text(Second), "second");
  EXPECT_EQ(Asked, (std::vector<std::string>{"one.txt:"}));
  EXPECT_EQ(Prompts.Count(TPromptKind::Password), 0);
}

TEST_F(DecodeTest, OnPasswordSkipFileSkipsTheItem) {
  ZipBuilder B;
  B.Add("s.txt", "secret").Encrypt("pw");
  Cask.Open(B, Dir);
  Cask.OnPassword = [](TComponent*, const std::string&, std::string&, bool& Skip) { Skip = true; };
  EXPECT_FALSE(Cask.Decode(0, Out));
  EXPECT_TRUE(Cask.SkipFlag);
  EXPECT_EQ(Out.Size(), 0);
}

TEST_F(DecodeTest, SkipFlagIsClearedWhenTheNextItemStarts) {
  ZipBuilder B;
  B.Add("s.txt", "secret").Encrypt("pw");
  B.Add("plain.txt", "plain");
  Cask.Open(B, Dir);
  TScriptedPromptsScope Prompts;  // no answer queued: Cancel
  EXPECT_FALSE(Cask.Decode(0, Out));
  EXPECT_TRUE(Cask.SkipFlag);
  TMemoryStream Plain;
  EXPECT_TRUE(Cask.Decode(1, Plain));
  EXPECT_FALSE(Cask.SkipFlag);
}

// Items made by Info-ZIP: zip -P writes a data descriptor (the time is the check byte);
// zipcloak encrypts in place without one (the CRC is the check byte).
const char* const ZIPCLOAK_SCRIPT = R"(
import os, pty, select, sys, termios, time
pid, fd = pty.fork()
if pid == 0:
    os.execvp('zipcloak', ['zipcloak', sys.argv[1]])
def wait_for(word):
    seen, end = b'', time.time() + 20
    while time.time() < end and word not in seen.lower():
        if select.select([fd], [], [], 0.2)[0]:
            try:
                b = os.read(fd, 1024)
            except OSError:
                return
            if not b:
                return
            seen += b
# zipcloak prints its prompt before it turns echo off with a flush of the input: an
# answer typed in between is lost, so wait until echo is off.
def wait_for_echo_off():
    end = time.time() + 20
    while time.time() < end and termios.tcgetattr(fd)[3] & termios.ECHO:
        time.sleep(0.01)
for _ in range(2):
    wait_for(b'password')
    wait_for_echo_off()
    os.write(fd, sys.argv[2].encode() + b'\n')
# Read until zipcloak ends; a prompt nobody answers must not hang the suite.
end = time.time() + 60
while time.time() < end:
    if not select.select([fd], [], [], 0.2)[0]:
        continue
    try:
        if not os.read(fd, 1024):
            break
    except OSError:
        break
else:
    os.kill(pid, 9)
sys.exit(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))
)";

TEST_F(DecodeTest, InfoZipEncryptedItemsDecodeWithAndWithoutDescriptor) {
  LINUX_ONLY("runs zip, zipcloak, python3");
  ASSERT_TRUE(ToolsPresent({"zip", "zipcloak", "python3"}));
  const std::string Small = "Manifest-Version: 1.0\r\nCreated-By: zip\r\n";
  const std::string Big = NoiseBytes(1200000, 77);  // stored (-n .bin): more than a chunk
  Dir.Write("in/a.txt", Small);
  Dir.Write("in/b.bin", Big);
  std::string Script = Dir.Write("cloak.py", ZIPCLOAK_SCRIPT);
  std::string Log;
  ASSERT_EQ(RunShell("cd '" + Dir.File("in") + "' && zip -q -n .bin -P pw ../dd.zip a.txt b.bin && zip -q -n .bin ../plain.zip a.txt b.bin", &Log), 0) << Log;
  ASSERT_EQ(RunShell("python3 '" + Script + "' '" + Dir.File("plain.zip") + "' pw", &Log), 0) << Log;

  TScriptedPromptsScope Prompts;
  for (const char* Archive : {"dd.zip", "plain.zip"}) {
    SCOPED_TRACE(Archive);
    TCaskProbe K;
    K.FileName = Dir.File(Archive);
    K.OpenArchiveFile();
    ASSERT_EQ(K.DirManager()->Items.Count(), 2);
    bool Descriptor = std::string(Archive) == "dd.zip";
    for (int32_t I = 0; I < 2; ++I) {
      EXPECT_EQ(K.Item(I).Flags & 1, 1);
      EXPECT_EQ((K.Item(I).Flags & 8) != 0, Descriptor);
    }
    EXPECT_EQ(K.Item(1).Method, 0);
    K.Password = "pw";
    TMemoryStream A, Bm;
    EXPECT_TRUE(K.Decode(0, A));
    EXPECT_TRUE(K.Decode(1, Bm));
    EXPECT_EQ(Text(A), Small);
    EXPECT_TRUE(Text(Bm) == Big);
  }
  EXPECT_EQ(Prompts.Count(TPromptKind::Password), 0);
}

}  // namespace
