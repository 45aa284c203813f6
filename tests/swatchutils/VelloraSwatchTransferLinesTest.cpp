// "vellora session" lines that copy swatches into another document and resolve them, as a
// real process: a document with a tint and a gradient, made here and saved, opened by the
// session; the questions answered from --answer; the copies undone, redone, saved and read
// back here.
#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"
#include "swatchutils/SwatchUtilsFixture.h"

namespace swatchtest {
namespace {

using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;
using Names = std::vector<std::string>;

// The empty class gives these tests a suite name of their own while they use the fixture's helpers
// and members.
class VelloraSwatchTransferLines : public SwatchUtilsFixture {};

TEST_F(VelloraSwatchTransferLines, CopiesResolutionsAndACancel) {
  // The document is built in this process and only its saved file reaches the session, so
  // everything the session must find has to exist before SaveAs.
  UseFullDocument();
  const UID sky = NewColor("Sky", kCMYKColorSpace, {0.7, 0.2, 0, 0});
  const UID teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel);
  NewColor("Rust", kCMYKColorSpace, {0, 0.6, 0.9, 0.2}, kSpotColorModel);
  NewColor("Lone", kLABColorSpace, {50, 20, -20});
  // The tint depends on Teal, which is also a stop of the gradient below. Copying both therefore
  // asks for the same Teal twice.
  const UID tint = NewTint(teal, 40);
  NewGradient("Fade", {sky, teal});
  const std::filesystem::path here = folder / "here.vldb", there = folder / "there.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(here), kFalse), kSuccess);
  // The file is closed here before the session, another process, opens it and before a second
  // document is opened for reading back.
  List()->CloseAllDocs();
  // Assigning empty pointers makes the fixture let go of the lists it held, so that nothing later
  // reaches through them once the documents are closed.
  swatches = InterfacePtr<ISwatchList>();
  inks = InterfacePtr<IInkList>();
  uiColors = InterfacePtr<ISwatchList>();

  // The session lines address the tint by its UID written in hexadecimal; a UID of 300 would be
  // "0x12c". The lambda is called on the spot, so the text can be put together in a const string.
  const std::string tintWord = "0x" + [&] {
    char text[16];
    std::snprintf(text, sizeof text, "%x", tint.Get());
    return std::string(text);
  }();
  const quiretest::ScratchFolder scratch;
  // Answers: Rust resolved, No (a new one); the Rust copy cancelled; the two closing
  // questions, discarded.
  const Outcome run =
      quiretest::RunVelloraWithInput({"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile",
                                      (scratch.Path() / "profile").string(), "--answer", "2,3,2,2", "session"},
                                     "open " + Quoted(here) +
                                         "\n"
                                         "new\n"
                                         "swatch 2 new Rust cmyk 0 50 90 20 spot\n"
                                         "swatch 1 resolve Rust to 2\n"
                                         "swatch 1 resolve " +
                                         tintWord +
                                         " to 2\n"
                                         "swatch 1 copy Fade " +
                                         tintWord +
                                         " Lone to 2\n"
                                         "swatch 1 resolve " +
                                         tintWord +
                                         " to 2\n"
                                         "swatch 1 resolve Sky to 2 mode=2\n"
                                         "undo 2\n"
                                         "swatch 1 resolve Lone to 2\n"
                                         "redo 2\n"
                                         "swatch 1 copy Rust to 2\n"
                                         "swatch 1 copy Lone to 2 noresolve\n"
                                         "swatch 1 copy Nothing to 2\n"
                                         "saveas 2 " +
                                         Quoted(there) + "\n");
  // The session goes on after a failed line and still saves at the end; the exit code only records
  // that some line failed.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // One state for each resolve line: Rust, the tint, the tint again after the copy, Sky, and Lone
  // after the undo. The tint goes from 1 to 5 once its copy exists, and Lone is back at 1 because
  // the undo took its copy away.
  EXPECT_EQ(Lines(run.out, "state: "), (Names{"state: 3", "state: 1", "state: 5", "state: 1", "state: 1"})) << run.out;
  EXPECT_EQ(Lines(run.out, "answer: "), (Names{"answer: 1", "answer: 1", "answer: 0", "answer: 1", "answer: 1"}))
      << run.out;
  // The first three come from one copy line. The last is the line with "noresolve", which adds a
  // second Lone beside the one the redo brought back. The cancelled Rust prints no line.
  EXPECT_EQ(Lines(run.out, "copy: "), (Names{"copy: Fade -> Fade", "copy: " + tintWord + " -> Teal 40%",
                                             "copy: Lone -> Lone", "copy: Lone -> Lone 2"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "  stop: "), (Names{"  stop: Teal"})) << run.out;
  // Three swatches copied by one line are one step. Two resolve lines ran after that copy, yet the
  // undo still reaches it, so resolving leaves no step of its own.
  EXPECT_EQ(Lines(run.out, "undone: "), (Names{"undone: New Swatches"})) << run.out;
  // The question about Rust comes up once for the resolve line and once for the copy line, and
  // takes the first two answers in that order.
  EXPECT_EQ(Lines(run.err, "alert: A spot color named “Rust”").size(), 2u) << run.err;
  EXPECT_EQ(Lines(run.err, "error "),
            (Names{"error 0x2: cancelled: nothing was copied", "error 0x1: no swatch named Nothing"}))
      << run.err;

  // Read back here: the copies of the line that was redone and of the one without
  // resolution, nothing of the cancelled one.
  IDocument* reopened = OpenDocument(there);
  ASSERT_TRUE(reopened);
  IDataBase* thereDb = GetDataBase(reopened);
  InterfacePtr<ISwatchList> list(
      static_cast<ISwatchList*>(thereDb->Instantiate(reopened->GetDocWorkSpace().GetUID(), kSwatchListIID)));
  ASSERT_TRUE(list);
  Names named;
  for (int32 i = 0; i < list->CountNamedSwatches(); ++i) {
    InterfacePtr<IRenderingObject> object(
        static_cast<IRenderingObject*>(thereDb->Instantiate(list->GetNthNamedSwatch(i).GetUID(), kRenderingObjectIID)));
    named.push_back(RvString(object->GetSwatchUIName()).GetUTF8String());
  }
  // Leaving aside the application's swatches the document started with.
  std::erase_if(named, [](const std::string& name) { return name.rfind("[", 0) == 0 || name.rfind("C=", 0) == 0; });
  // Sorting makes the comparison independent of the order in which the copies were added.
  std::sort(named.begin(), named.end());
  // Teal was never named in a copy line; it came along with the gradient and the tint. The one
  // Rust is document 2's own. Sky is absent although Fade uses it.
  EXPECT_EQ(named, (Names{"Fade", "Lone", "Lone 2", "Rust", "Teal", "Teal 40%"}));
  // kNoTranslate has the name taken literally and not looked up as a key for translation.
  const UID fade = list->FindSwatchByName(RvString("Fade", RvString::kNoTranslate)).GetUID();
  InterfacePtr<IGradientData> gradient(static_cast<IGradientData*>(thereDb->Instantiate(fade, kGradientDataIID)));
  ASSERT_TRUE(gradient);
  ASSERT_EQ(gradient->GetStopCount(), 2);
  // The stop must point at the Teal in this document's list, not at another copy of the same
  // color.
  EXPECT_EQ(gradient->GetStopColor(1), list->FindSwatchByName(RvString("Teal", RvString::kNoTranslate)).GetUID());
  // Stop 0 was Sky, which has no entry among the names above, so all that can be checked is that
  // its UID exists in this database.
  EXPECT_TRUE(thereDb->IsValidUID(gradient->GetStopColor(0)));
}

}  // namespace
}  // namespace swatchtest
