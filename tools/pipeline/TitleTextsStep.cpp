// The captions of the opening story (01.txt..11.txt, two lines each) and of the ending (end01.txt..end06.txt,
// three lines each), from content/title/story.txt and content/title/ending.txt.
#include "pipeline/Pipeline.h"
#include "pipeline/art/ContentFiles.h"
#include "pipeline/art/PageText.h"

namespace kov::pipeline {
namespace {

// The game draws captions with its 16-18 pixel font from x 50 on a 640-pixel screen.
constexpr size_t kMaxCaptionLength = 46;

void AddPages(BuildContext& context, const fs::path& path, int pageCount, int lineCount,
              const std::string& prefix) {
    auto pages = art::ReadPages(art::ReadTextFile(path), path.string());
    art::CheckPages(pages, 1, pageCount, lineCount, kMaxCaptionLength, path.string());
    for (int n = 1; n <= pageCount; ++n) {
        std::string text = art::PageEntryText(pages.at(art::PageName(n)));
        context.AddEntry(kTitleArchive, prefix + art::PageName(n) + ".txt",
                         std::vector<uint8_t>(text.begin(), text.end()));
    }
}

void BuildTitleTexts(BuildContext& context) {
    AddPages(context, context.Content() / "title" / "story.txt", 11, 2, "");
    AddPages(context, context.Content() / "title" / "ending.txt", 6, 3, "end");
}

} // namespace

KOVRANT_BUILD_STEP("title texts", 40, BuildTitleTexts);

} // namespace kov::pipeline
