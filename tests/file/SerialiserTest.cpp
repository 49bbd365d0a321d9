// Saving whole documents: round trips in every compression method and with
// salts, schema validity of what is written, saving to paths with backups.

#include "TarvoCore/file/Serialiser.hpp"

#include "FileTestSupport.hpp"

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/image/Profile.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

// libxml2 keeps one block of global state per thread that uses it, freed
// only when the thread ends; the pool's threads outlive the tests, so the
// leak checker of sanitised builds is told to pass over those blocks.
extern "C" const char* __lsan_default_suppressions() { return "leak:xmlGetGlobalState\n"; }

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Enum = TarvoCore::Enum;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Stream = TarvoCore::Foundation::Stream;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace fs = std::filesystem;

// Passes the view's own length on, so zero bytes inside the text count as data and no terminator
// is looked for.
Data::Buffer bytesOf(std::string_view text) {
    const auto* data = reinterpret_cast<const std::byte*>(text.data());
    return Data::Buffer(data, data + text.size());
}

// A document with every family of this file form filled in.
Data::Document richDocument() {
    Data::Document document;
    document.size = {800.0, 600.5};
    // Holds what XML can't carry as it stands: the tags would read as elements, and "]]>" may not
    // stand in character data and would end a CDATA section. The note only comes back whole if the
    // writer escapes or splits it.
    document.userNoteList.append(Data::UserNote{.name = "note", .content = "<b>bold</b> ]]>"});
    document.constantList.append(Data::ConstantUnit{.name = "mm", .scale = 2.83465});
    document.constantList.append(Data::ConstantBool{.name = "on", .value = true});
    document.constantList.append(
        Data::ConstantValue{.name = "gap", .value = 8.25, .min = 0.0, .max = 100.0, .steps = 7u,
                            .visibility = Enum::ConstantVisibility::Private});
    document.constantList.append(Data::ConstantVector{.name = "v", .vector = {1.0, -2.0, 0.5}});
    // The profile and the format are set by hand after makeColor, so the round trip has to carry
    // them as well as the four channel numbers.
    Data::Color p3 = Data::makeColor(0.9, 0.1, 0.2, 0.75);
    p3.profile = Colorimetry::Profile::DisplayP3();
    p3.format = "rgba";
    document.constantList.append(Data::ConstantColor{.name = "accent", .color = p3});
    // Both the string and its definition hold an ampersand, which must be escaped in the file and
    // come back as a single character.
    document.constantList.append(Data::ConstantString{
        .name = "title", .string = "A & B", .source = Data::ConstantSource{.definition = "{name} & co"}});

    Data::ImageTexture texture;
    texture.minFilter = Enum::ImageMinFilter::Nearest;
    texture.tiling.x = Enum::ImageTiling::ClampToBorder;
    texture.content.mediaType = Enum::MediaType::PNG;
    // The length is given because a constructor from a plain literal would stop at the first zero.
    // Eight bytes up to the last line feed, two zeros and six letters make 16; the 17th is the
    // zero that ends the literal.
    texture.content.data = bytesOf(std::string("\x89PNG\r\n\x1a\n\0\0binary", 17));
    // The space in the name has to come through the URI form and back.
    texture.content.path = Locator::URIFromFileSystemPath("images/a b.png");
    document.imageList.append(texture);
    Data::ImageCubeFaces cube;
    cube.magFilter = Enum::ImageMagFilter::Nearest;
    // Only one of the faces is filled, so a cube with both filled and untouched faces goes through
    // every test that uses this document.
    cube.negativeY.mediaType = Enum::MediaType::WebP;
    cube.negativeY.data = bytesOf("RIFF");
    document.imageList.append(cube);

    // The references that append returns are used only until the next append to the same list.
    // Keep to that order when adding tasks, so that nothing here depends on whether a list moves
    // its elements as it grows.
    Data::BuildGroup& group = document.buildGroupList.append();
    group.name = "Icons";
    Data::BuildTask& image = group.taskList.append();
    image.name = "png";
    image.path = Locator::URIFromFileSystemPath("out/icons");
    image.nameTransform = Enum::BuildNameTransform::CamelCase;
    Data::BuildExportImage outputs;
    outputs.outputList.append(Data::BuildOutput{.scale = 2.0, .prefix = "hd/", .suffix = "@2x"});
    image.exportOptions = outputs;
    image.formatOptions = Data::BuildFormatPNG{.colorType = Enum::ColorType::UInt16,
                                               .alphaFilter = Enum::ColorAlpha::PremultiplyAlpha,
                                               .compression = Enum::BuildFormatPNGCompression::Level7,
                                               .clampNegatives = true,
                                               .text = "made"};
    Data::BuildTask& sheet = group.taskList.append();
    sheet.exportOptions = Data::BuildExportSpriteSheet{.padding = 2.0,
                                                       .sizing = Enum::BuildExportSpriteSheetSizing::PowerOfTwo,
                                                       .listing = Enum::BuildExportSpriteSheetListing::JSON};
    sheet.formatOptions = Data::BuildFormatWebP{.lossless = true, .quality = 70};
    Data::BuildTask& mipmap = group.taskList.append();
    mipmap.exportOptions =
        Data::BuildExportMipmap{.composition = Enum::BuildExportMipmapComposition::SeparateImages};
    mipmap.formatOptions = Data::BuildFormatJPEG{.colorSampling = Enum::BuildFormatJPEGSampling::YCbCr444,
                                                 .quality = 95,
                                                 .colorProfile = Locator::URIFromEscapedString("file:///p.icc")};
    // A task with nothing but format options, and after it a group with nothing at all, cover
    // elements whose other parts are left at their defaults.
    group.taskList.append().formatOptions = Data::BuildFormatTGA{.compression = Enum::BuildFormatTGACompression::None};
    document.buildGroupList.append();
    return document;
}

// The full text of a document (every node and key), for comparing documents.
std::string fullText(const Data::Document& document) {
    // Both options are needed for a strict comparison: a short save leaves out identity values and
    // some keys, so two documents that differ only in those keys would give the same text.
    Data::SerialiserOptions options;
    options.saveAllNodes = true;
    options.saveAllKeys = true;
    return saveText(document, options);
}

// Runs 6 methods with 2 salts each, 12 combinations, and saves twice in every one: first with all
// nodes and keys, then in the short form.
TEST(Serialiser, RoundTripsInEveryCompressionMethodWithAndWithoutASalt) {
    const Data::Document document = richDocument();
    const std::string expected = fullText(document);
    for (int method = 0; method <= 5; ++method) {
        // The same salt is used for saving and loading, so the keys must come back unchanged; zero
        // stands for no salt.
        for (std::uint64_t salt : {std::uint64_t{0}, std::uint64_t{0xDEADBEEF12345678}}) {
            Data::SerialiserOptions save;
            save.compressionMethod = method;
            save.salt = Hash::Key{salt};
            save.saveAllKeys = true;
            save.saveAllNodes = true;
            const std::vector<std::byte> bytes = Serialiser::SaveData(std::cref(document), save);
            // Looks at the bytes themselves, because a writer that ignored the method would still
            // pass the round trip below. The cast relies on the enumeration having the same
            // numbers as the option.
            EXPECT_EQ(Stream::DetectCompressionMethod(bytes, true), static_cast<Stream::CompressionMethod>(method))
                << "method " << method;
            Data::UnserialiserOptions load;
            load.salt = Hash::Key{salt};
            auto result = Unserialiser::Load(bytes, load);
            ASSERT_TRUE(result) << "method " << method << ": " << result.error();
            // Compares inside EXPECT_TRUE so that a failure prints the method and the salt instead
            // of two whole documents.
            EXPECT_TRUE(fullText(std::get<Data::Document>(*result)) == expected)
                << "method " << method << " salt " << salt;
            // Without all nodes and keys, what is written still comes back.
            save.saveAllKeys = false;
            save.saveAllNodes = false;
            auto plain = Unserialiser::Load(Serialiser::SaveData(std::cref(document), save), load);
            ASSERT_TRUE(plain) << plain.error();
            // Compared through the short text, since keys that were left out of the file can't be
            // expected to come back the same.
            EXPECT_TRUE(saveText(std::get<Data::Document>(*plain)) == saveText(document)) << "method " << method;
        }
    }
}

// Saves with one salt and loads with another, so the keys come back shifted by the XOR of the two:
// 0x0F ^ 0xF0 = 0xFF. The same shift for an image and a build group shows that it doesn't depend
// on the kind of element.
TEST(Serialiser, ReadingWithAnotherSaltShiftsEveryKeyAlike) {
    const Data::Document document = richDocument();
    Data::SerialiserOptions save;
    save.salt = Hash::Key{0x0F};
    Data::UnserialiserOptions load;
    load.salt = Hash::Key{0xF0};
    auto result = loadText(saveText(document, save), load);
    ASSERT_TRUE(result) << result.error();
    const auto& read = std::get<Data::Document>(*result);
    // These keys are in the file although saveAllKeys is off; if they weren't, the loaded ones
    // would be new and the XOR wouldn't hold.
    EXPECT_EQ(Data::keyOf(*read.imageList[0]).value, Data::keyOf(*document.imageList[0]).value ^ 0xFF);
    EXPECT_EQ(read.buildGroupList[0]->key.value, document.buildGroupList[0]->key.value ^ 0xFF);
}

TEST(Serialiser, WritesPlainXMLForUnknownMethodsAndAnyLevel) {
    const Data::Document document = richDocument();
    const std::string plain = saveText(document);
    // The values just outside the range 0 to 5 on either side: the save neither throws nor
    // compresses, but gives the same text as no method at all.
    for (int method : {6, -1}) {
        Data::SerialiserOptions options;
        options.compressionMethod = method;
        EXPECT_EQ(saveText(document, options), plain) << method;
    }
    for (int level : {0, 1, 12, 13}) {
        Data::SerialiserOptions options;
        options.compressionMethod = 5;
        options.compressionLevel = level;
        // A level may change the compressed bytes, so the document that comes back is compared and
        // not the output.
        auto result = Unserialiser::Load(Serialiser::SaveData(std::cref(document), options), {});
        ASSERT_TRUE(result) << level;
        EXPECT_EQ(saveText(std::get<Data::Document>(*result)), plain) << level;
    }
}

TEST(Serialiser, IndentingChangesOnlyWhitespace) {
    const Data::Document document = richDocument();
    Data::SerialiserOptions indent;
    indent.indentXML = true;
    indent.saveAllKeys = true;
    indent.saveAllNodes = true;
    const std::string text = saveText(document, indent);
    // A line break and two spaces before the element prove that indenting took place; without this
    // check the round trip would also pass if the option did nothing.
    EXPECT_NE(text.find("\n  <document"), std::string::npos);
    auto result = loadText(text);
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(fullText(std::get<Data::Document>(*result)) == fullText(document));
}

TEST(Serialiser, WritesDocumentsTheSchemaAccepts) {
    const Data::Document document = richDocument();
    // Each of the three bits switches one option, so 0 to 7 covers all combinations; 5, for
    // example, saves all nodes and indents but doesn't ask for all keys.
    for (int flags = 0; flags < 8; ++flags) {
        Data::SerialiserOptions options;
        options.saveAllNodes = (flags & 1) != 0;
        options.saveAllKeys = (flags & 2) != 0;
        options.indentXML = (flags & 4) != 0;
        EXPECT_EQ(schemaErrors(saveText(document, options)), "") << "flags " << flags;
        // The empty document is the other extreme: the schema must accept it with everything left
        // out as well as with all nodes written.
        EXPECT_EQ(schemaErrors(saveText(Data::Document{}, options)), "") << "flags " << flags;
    }
    Data::Snippet snippet;
    snippet.constantList = document.constantList;
    // The content of a snippet is assigned three times with a different kind of list, images,
    // build tasks and then build groups, while the constants stay. Each kind is validated before
    // the next replaces it.
    snippet.content = document.imageList;
    EXPECT_EQ(schemaErrors(saveText(snippet)), "");
    snippet.content = document.buildGroupList[0]->taskList;
    EXPECT_EQ(schemaErrors(saveText(snippet)), "");
    snippet.content = document.buildGroupList;
    Data::SerialiserOptions all;
    all.saveAllNodes = true;
    EXPECT_EQ(schemaErrors(saveText(snippet, all)), "");
    // The counter-check: an element the schema doesn't know must be reported. Without it, a
    // schemaErrors that always answered with an empty string would pass everything above.
    EXPECT_NE(schemaErrors("<tarvo xmlns=\"https://dravik.com/tarvo\"><page/></tarvo>"), "");
}

TEST(Serialiser, SavesAndLoadsRunAtOnceOnSeveralThreads) {
    const Data::Document document = richDocument();
    const std::string expected = fullText(document);
    std::vector<std::future<bool>> results;
    for (int i = 0; i < 16; ++i) {
        // The tasks share the document and the expected text by reference, so both must outlive
        // them; the loop below waits for the results before the test returns. The index is copied
        // because the loop variable changes while tasks run.
        results.push_back(TarvoCore::Foundation::Concurrency::Async([&document, &expected, i] {
            Data::SerialiserOptions options;
            options.saveAllNodes = true;
            options.saveAllKeys = true;
            // Spreads the 16 tasks over the methods, so that different ones run side by side:
            // methods 0 to 3 come up three times, 4 and 5 twice.
            options.compressionMethod = i % 6;
            auto result = Unserialiser::Load(Serialiser::SaveData(std::cref(document), options), {});
            // The comparison is made in the task but only its outcome is returned, which leaves
            // the reporting of failures to the test's own thread.
            return result.has_value() && fullText(std::get<Data::Document>(*result)) == expected;
        }));
    }
    for (auto& result : results) {
        EXPECT_TRUE(result.get());
    }
}

// Gives each test an empty folder of its own and takes it away afterwards. The tests check the
// whole list of names in it, so a forgotten temporary or backup file shows up as a failure.
class SerialiserFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart, the test name the
        // tests of one program. An id can come round again, so whatever an earlier run left under
        // the name is removed first.
        folder_ = fs::temp_directory_path() / ("tarvo-file-test-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code error;
        // A test may end with the folder read-only, for instance when it skips, and entries can't
        // be removed from a folder without write permission. The error codes keep a failed
        // clean-up from throwing.
        fs::permissions(folder_, fs::perms::owner_all, error);
        fs::remove_all(folder_, error);
    }
    // Lists hidden files too, so temporary files whose name starts with a dot are seen. The
    // iterator's order is unspecified, hence the sort; it goes by character value, which puts
    // "Poster.tarvo" before "Poster~0.tarvo" and capitals before small letters.
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            list.push_back(entry.path().filename().string());
        }
        std::sort(list.begin(), list.end());
        return list;
    }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next step of a test runs.
    static void write(const fs::path& path, std::string_view text) { std::ofstream(path) << text; }
    // A file that can't be opened gives an empty string, the same as an empty file; tests that
    // care about the difference check names() as well.
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
};

TEST_F(SerialiserFiles, SavesAndLoadsThroughPaths) {
    const fs::path path = folder_ / "Poster.tarvoxz";
    const Locator::URI uri = Locator::URIFromFileSystemPath(path.string());
    Data::SerialiserOptions options;
    options.compressionMethod = 4;
    options.saveAllKeys = true;
    options.saveAllNodes = true;
    const Data::Document document = richDocument();
    Serialiser::Save(std::cref(document), options, uri);
    // Exactly one entry: a finished save leaves no temporary file beside its target.
    EXPECT_EQ(names(), std::vector<std::string>{"Poster.tarvoxz"});
    // The load is given the path and default options, so it isn't told which method the file was
    // saved with.
    auto result = Unserialiser::Load(uri, {});
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(fullText(std::get<Data::Document>(*result)) == fullText(document));
}

TEST_F(SerialiserFiles, KeepsABackupUnderTheFirstFreeNameAndRemovesIt) {
    const Data::Document document = richDocument();
    const fs::path path = folder_ / "Poster.tarvo";
    write(path, "old");
    // Takes the first backup name, so the save has to pass over it and use another for its own
    // backup.
    write(folder_ / "Poster~0.tarvo", "someone else's");
    Serialiser::Save(std::cref(document), {}, Locator::URIFromFileSystemPath(path.string()));
    // No second backup name is left, which shows that the save removed its own backup and not the
    // file it found there.
    EXPECT_EQ(names(), (std::vector<std::string>{"Poster.tarvo", "Poster~0.tarvo"}));
    EXPECT_EQ(read(folder_ / "Poster~0.tarvo"), "someone else's");
    EXPECT_TRUE(loadText(read(path)).has_value());
}

TEST_F(SerialiserFiles, AFailedSaveLeavesThePreviousFileInPlace) {
    const Data::Document document = richDocument();
    const fs::path path = folder_ / "Poster.tarvo";
    write(path, "previous");
    // A read-only folder: neither the backup nor the temporary file can be made.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    // A process with root's rights writes despite the mode bits, so the save would succeed and the
    // test would fail for no reason. Skipping here leaves the folder read-only; TearDown restores
    // its permissions.
    if (::access(folder_.c_str(), W_OK) == 0) {
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    EXPECT_ANY_THROW(Serialiser::Save(std::cref(document), {}, Locator::URIFromFileSystemPath(path.string())));
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(names(), std::vector<std::string>{"Poster.tarvo"});
    EXPECT_EQ(read(path), "previous");
}

// Failures no rights can bypass: the path runs through a regular file, or
// names a folder. Whatever is at the path stays as it was.
TEST_F(SerialiserFiles, AFailedSaveLeavesWhatIsAtThePathInPlace) {
    const Data::Document document = richDocument();
    // One way to make a save fail: setUp builds what is at the path, state reads it back as text,
    // and expected is what that text must still be after the failure.
    struct Case {
        std::string name;
        fs::path target;
        std::function<void()> setUp;
        std::function<std::string()> state;
        std::string expected;
    };
    const fs::path file = folder_ / "Poster.tarvo";
    const std::vector<Case> cases{
        {"through a regular file", file / "Inner.tarvo", [&] { write(file, "previous"); }, [&] { return read(file); },
         "previous"},
        {"onto a folder", file,
         [&] {
             fs::create_directory(file);
             write(file / "kept.txt", "kept");
         },
         [&] { return fs::is_directory(file) ? read(file / "kept.txt") : std::string("no folder"); }, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left at the same path: the first leaves a regular file
        // there, and the second couldn't create its folder over it.
        fs::remove_all(file);
        c.setUp();
        EXPECT_THROW(Serialiser::Save(std::cref(document), {}, Locator::URIFromFileSystemPath(c.target.string())),
                     std::runtime_error);
        // Holds in both cases, because the file and the folder bear the same name; anything else
        // in the list would be a leftover of the save.
        EXPECT_EQ(names(), std::vector<std::string>{"Poster.tarvo"});
        EXPECT_EQ(c.state(), c.expected);
    }
    EXPECT_EQ(names(), std::vector<std::string>{"Poster.tarvo"});
}

// Runs `body` in a child process that has its own mount namespace with a
// tmpfs of `bytes` mounted at `at` (as root directly, otherwise inside a
// user namespace of its own). Answers the body's report (empty when all went
// well), or nothing when the system refuses the namespace or the mount.
std::optional<std::string> inSmallFileSystem(const fs::path& at, std::size_t bytes,
                                             const std::function<std::string()>& body) {
    // An exit code kept apart from 0 (the report was sent) and 1 (it wasn't), so the parent can
    // tell a system that refuses from a body that failed.
    constexpr int kRefused = 77;
    int channel[2];
    if (::pipe(channel) != 0) {
        return "no pipe";
    }
    // The namespace must belong to a child: the parent keeps its own view of the folder, and the
    // mount goes away when the child ends. The child leaves through _exit, so it neither flushes
    // stream buffers it inherited nor runs the test program's exit handlers.
    const pid_t child = ::fork();
    if (child < 0) {
        return "no fork";
    }
    if (child == 0) {
        ::close(channel[0]);
        // Succeeds only if the whole text goes out in a single write, as the kernel requires for
        // the id maps.
        const auto writeFile = [](const char* path, const std::string& text) {
            const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
            const bool done = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0) {
                ::close(fd);
            }
            return done;
        };
        // Tried first without a user namespace, which works with root's rights; only if that is
        // refused is a user namespace created as well.
        if (::unshare(CLONE_NEWNS) != 0) {
            // The ids must be read before entering the user namespace, since inside it they have
            // no meaning until the maps are written.
            const std::string uid = std::to_string(::getuid());
            const std::string gid = std::to_string(::getgid());
            // The order matters: without privileges the kernel accepts a group map only after
            // setgroups has been denied. The maps hold a single id each; user 1000, for example,
            // writes "0 1000 1" and is root inside the namespace.
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeFile("/proc/self/setgroups", "deny") ||
                !writeFile("/proc/self/uid_map", "0 " + uid + " 1") ||
                !writeFile("/proc/self/gid_map", "0 " + gid + " 1")) {
                ::_exit(kRefused);
            }
        }
        const std::string options = "size=" + std::to_string(bytes);
        // Makes all mounts private first, so the tmpfs mounted next doesn't spread to the
        // namespace outside.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            ::_exit(kRefused);
        }
        std::string report;
        try {
            // An exception must not leave the child's branch, or the child would go on running the
            // test program as a second copy. It becomes part of the report instead.
            report = body();
        } catch (const std::exception& error) {
            report = std::string("the body threw: ") + error.what();
        }
        // An empty report writes zero bytes, which also counts as sent; the parent then simply
        // sees the end of the pipe.
        const bool sent = ::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    // Reads until the end of the pipe, which comes only because the parent has closed its own
    // writing end. This is done before waiting for the child, which could otherwise block on a
    // full pipe while the parent waits for it.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            break;
        }
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kRefused) {
        return std::nullopt;
    }
    // A child that crashed or couldn't send its report must not look like success, as an empty
    // report would. The number is the raw wait status, so exit code 1 shows up as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return report + " (the child ended with status " + std::to_string(status) + ")";
    }
    return report;
}

// A save onto a full file system fails in its temporary file and leaves the
// previous file and nothing else; with room again, the same save succeeds.
TEST_F(SerialiserFiles, AFailedSaveOnAFullFileSystemLeavesThePreviousFileInPlace) {
    const Data::Document document = richDocument();
    // The reader and writer set themselves up here, before the fork.
    ASSERT_TRUE(loadText(saveText(document)).has_value());
    const fs::path path = folder_ / "Poster.tarvo";
    const auto report = inSmallFileSystem(folder_, 64 * 1024, [&]() -> std::string {
        // Written inside the body because the fresh tmpfs hides the folder's earlier content and
        // starts out empty.
        write(path, "previous");
        // Fill the file system to its last byte.
        const int filler = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (filler < 0) {
            return "no filler";
        }
        const std::string block(4096, 'f');
        // Writes blocks until there is no room, then halves the size and goes on: 4096, 2048 and
        // so on down to 1. The loop ends when not even a single byte fits and the size becomes 0.
        for (std::size_t size = block.size(); size > 0;) {
            if (::write(filler, block.data(), size) < 0) {
                if (errno != ENOSPC) {
                    ::close(filler);
                    return std::string("filling: ") + std::strerror(errno);
                }
                size /= 2;
            }
        }
        ::close(filler);
        const Locator::URI uri = Locator::URIFromFileSystemPath(path.string());
        try {
            // Only a std::runtime_error counts as the expected failure; other standard exceptions
            // reach the helper's handler and end up in the report.
            Serialiser::Save(std::cref(document), {}, uri);
            return "the save succeeded on a full file system";
        } catch (const std::runtime_error&) {
        }
        if (names() != std::vector<std::string>{"Poster.tarvo", "filler"}) {
            return "left behind: " + ::testing::PrintToString(names());
        }
        if (read(path) != "previous") {
            return "the previous file became: " + read(path).substr(0, 40);
        }
        // The filler's descriptor is closed by now, so removing the file really gives the space
        // back.
        fs::remove(folder_ / "filler");
        Serialiser::Save(std::cref(document), {}, uri);
        if (names() != std::vector<std::string>{"Poster.tarvo"} || !loadText(read(path)).has_value()) {
            return "the save with room failed: " + ::testing::PrintToString(names());
        }
        return "";
    });
    if (!report) {
        GTEST_SKIP() << "the system refuses a mount namespace with a tmpfs of its own";
    }
    EXPECT_EQ(*report, "");
    // The mount ended with the child: the folder is as it was.
    EXPECT_TRUE(names().empty());
}

TEST_F(SerialiserFiles, AFailedSaveWithABackupPutsItBack) {
    const Data::Document document = richDocument();
    const fs::path path = folder_ / "Poster.tarvo";
    write(path, "previous");
    // Has no buffer area of its own, so the first character written reaches overflow and raises.
    struct FailingBuffer : std::streambuf {
        int_type overflow(int_type) override { throw std::runtime_error("disk full"); }
    };
    // A failure in the stream-buffer form raises and leaves what was written.
    FailingBuffer failing;
    EXPECT_ANY_THROW(Serialiser::Save(std::cref(document), {}, failing));
    // Restore puts a backup back under the target's name.
    write(folder_ / "Poster~3.tarvo", "backup");
    // Stands for a target that a save left half written; restoring must replace it although the
    // name is taken.
    write(path, "partial");
    Serialiser::Detail::RestoreTarvoFile(Locator::URIFromFileSystemPath((folder_ / "Poster~3.tarvo").string()),
                                         Locator::URIFromFileSystemPath(path.string()));
    // The backup's name is gone, so restoring moves the file and doesn't copy it.
    EXPECT_EQ(names(), std::vector<std::string>{"Poster.tarvo"});
    EXPECT_EQ(read(path), "backup");
}

TEST_F(SerialiserFiles, AFailedSaveAfterTheBackupPutsThePreviousFileBack) {
    const Data::Document document = richDocument();
    // A name of 250 bytes: the backup name (252) fits, the temporary file
    // beside the target (the name and 12 more) does not, so the save fails
    // after the backup is made.
    const std::string name = std::string(244, 'P') + ".tarvo";
    const fs::path path = folder_ / name;
    write(path, "previous");
    EXPECT_THROW(Serialiser::Save(std::cref(document), {}, Locator::URIFromFileSystemPath(path.string())),
                 std::runtime_error);
    EXPECT_EQ(names(), std::vector<std::string>{name});
    EXPECT_EQ(read(path), "previous");

    // The same failure with no earlier file: there is nothing to put back, and the folder must
    // stay empty.
    fs::remove(path);
    EXPECT_THROW(Serialiser::Save(std::cref(document), {}, Locator::URIFromFileSystemPath(path.string())),
                 std::runtime_error);
    EXPECT_TRUE(names().empty());
}

TEST_F(SerialiserFiles, NeverOverwritesInPlaceWhenAllBackupNamesAreTaken) {
    const Data::Document document = richDocument();
    const fs::path path = folder_ / "Poster.tarvo";
    write(path, "previous");
    // Takes the backup names from 0 to 99; the save has to succeed all the same, without touching
    // any of them.
    for (int n = 0; n <= 99; ++n) {
        write(folder_ / ("Poster~" + std::to_string(n) + ".tarvo"), "taken");
    }
    Serialiser::Save(std::cref(document), {}, Locator::URIFromFileSystemPath(path.string()));
    // 100 taken names and the document itself: nothing was added and nothing removed.
    EXPECT_EQ(names().size(), 101u);
    EXPECT_TRUE(loadText(read(path)).has_value());
    EXPECT_EQ(read(folder_ / "Poster~99.tarvo"), "taken");
}

TEST_F(SerialiserFiles, ReportsAnUnopenablePath) {
    const Data::Document document = richDocument();
    const fs::path path = folder_ / "missing-folder" / "Poster.tarvo";
    EXPECT_THROW(Serialiser::Save(std::cref(document), {}, Locator::URIFromFileSystemPath(path.string())),
                 std::runtime_error);
    // The save doesn't create the missing folder on its own.
    EXPECT_FALSE(fs::exists(path));
}

// An output buffer that takes `capacity` bytes and then fails the way the
// case says: a short write with errno set, or an exception.
class FaultyBuffer : public std::streambuf {
public:
    enum class Fault { ShortWrite, Throws };
    FaultyBuffer(std::size_t capacity, Fault fault, int error) : capacity_(capacity), fault_(fault), error_(error) {}

protected:
    // Counts the bytes and drops them. With a capacity of 6000 and 5900 taken, a write of 200
    // returns 100 and sets errno, or throws in the other mode. A write that exactly fills the rest
    // still succeeds.
    std::streamsize xsputn(const char*, std::streamsize count) override {
        // taken_ never exceeds capacity_, so the unsigned subtraction can't wrap.
        const auto room = static_cast<std::streamsize>(capacity_ - taken_);
        if (count <= room) {
            taken_ += static_cast<std::size_t>(count);
            return count;
        }
        // Marks the buffer as full, so that later writes of even one byte fail too.
        taken_ = capacity_;
        if (fault_ == Fault::Throws) {
            throw std::system_error(error_, std::generic_category(), "write");
        }
        // Set last, right before returning, so that nothing in between can change what the caller
        // finds in errno.
        errno = error_;
        return room;
    }
    // No buffer area is set up, so single characters arrive here; they go through xsputn to share
    // its count and its way of failing.
    int_type overflow(int_type c) override {
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

private:
    std::size_t capacity_;
    std::size_t taken_ = 0;
    Fault fault_;
    int error_;
};

// Standard error's output while it lives, read by text().
class StandardErrorCapture {
public:
    // Works on the descriptor and not on the stream object, so it also catches libraries that
    // write to standard error directly. Flushing first sends text that is already buffered to the
    // real standard error and keeps it out of the capture.
    StandardErrorCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StandardErrorCapture() {
        restore();
        std::fclose(file_);
    }
    // A copy would put the descriptor back and close the file a second time.
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Ends the capture with the first call: standard error is itself again from then on. A further
    // call reads the same text once more.
    [[nodiscard]] std::string text() {
        restore();
        // The redirected descriptor shares its position with file_, so after writing it stands at
        // the end of the text.
        std::rewind(file_);
        std::string out;
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
            out.push_back(static_cast<char>(c));
        }
        return out;
    }

private:
    // Called by text() and again by the destructor; saved_ is -1 once the work is done, which
    // makes the second call do nothing. The flush must come before the switch, or buffered text
    // would miss the file.
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }
    std::FILE* file_;
    int saved_ = -1;
};

TEST(Serialiser, AFailedWriteNamesTheSystemsReasonAndPrintsNothing) {
    struct Case {
        FaultyBuffer::Fault fault;
        int error;
        std::size_t capacity;
        const char* reason;
    };
    // The capacities move the moment of failure: 0 fails with the first byte, the others after
    // part of the document has gone out. The reasons are the C library's own texts for the error
    // numbers.
    const Case cases[] = {
        {FaultyBuffer::Fault::ShortWrite, ENOSPC, 0, "No space left on device"},
        {FaultyBuffer::Fault::ShortWrite, ENOSPC, 100000, "No space left on device"},
        {FaultyBuffer::Fault::ShortWrite, EIO, 6000, "Input/output error"},
        {FaultyBuffer::Fault::Throws, EROFS, 6000, "Read-only file system"},
    };
    Data::Document document = richDocument();
    // Makes the document long enough to run past the largest capacity of 100000 bytes; a shorter
    // one would fit and that case would never fail.
    for (int i = 0; i < 5000; ++i) {
        document.constantList.append(Data::ConstantValue{.name = "value" + std::to_string(i), .value = i * 0.5});
    }
    for (const Case& c : cases) {
        FaultyBuffer target(c.capacity, c.fault, c.error);
        std::string message;
        StandardErrorCapture standardError;
        try {
            Serialiser::Save(std::cref(document), {}, target);
        } catch (const std::exception& caught) {
            message = caught.what();
        }
        // Reading the text also puts standard error back, so a failed check below prints where it
        // can be seen.
        EXPECT_EQ(standardError.text(), "") << c.reason;
        // If nothing was thrown the message is still empty and both searches fail, so a save that
        // wrongly succeeds is noticed here.
        EXPECT_NE(message.find("xmlSave"), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

TEST_F(SerialiserFiles, AnUnopenablePathNamesTheSystemsReason) {
    const Data::Document document = richDocument();
    const fs::path path = folder_ / "missing-folder" / "Poster.tarvo";
    std::string message;
    try {
        Serialiser::Save(std::cref(document), {}, Locator::URIFromFileSystemPath(path.string()));
    } catch (const std::runtime_error& caught) {
        message = caught.what();
    }
    // An empty message, from a save that didn't throw, fails here as well; the reason has to
    // follow from the missing parent folder.
    EXPECT_NE(message.find("Failed to open file.\n\tURI: "), std::string::npos) << message;
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
}

// A save killed while it writes leaves its temporary file and its backup
// link; the next successful save of the same file removes both, and nothing
// else: a user's own file under a backup name stays.
TEST_F(SerialiserFiles, ASuccessfulSaveRemovesWhatAKilledSaveLeft) {
    Data::Document document = richDocument();
    // The many constants make each save take long enough for the kill to arrive while the child is
    // still writing.
    for (int i = 0; i < 20000; ++i) {
        document.constantList.append(Data::ConstantValue{.name = "value" + std::to_string(i), .value = i * 0.5});
    }
    const fs::path path = folder_ / "Poster.tarvo";
    const Locator::URI uri = Locator::URIFromFileSystemPath(path.string());
    // Puts a complete file at the path first, so the child's saves have something to back up.
    Serialiser::Save(std::cref(document), {}, uri);
    write(folder_ / "Poster~5.tarvo", "the user's own");

    // The watch is added after the first save and before the fork: that save's own writes don't
    // count as the child's, and no write of the child can be missed.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder_.c_str(), IN_MODIFY), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Saves over and over until it is killed.
        try {
            // Repeats, because a single save might finish before the parent gets to kill it.
            for (;;) {
                Serialiser::Save(std::cref(document), {}, uri);
            }
        } catch (...) {
        }
        ::_exit(1);
    }
    // Kill the child as soon as it writes into a temporary file.
    bool seen = false;
    while (!seen) {
        pollfd ready{watch, POLLIN, 0};
        // Waits at most 20 seconds, so a child that fails or hangs can't block the test for ever.
        if (::poll(&ready, 1, 20000) != 1) {
            break; // the child never wrote: reported below
        }
        alignas(inotify_event) char events[4096];
        const ssize_t length = ::read(watch, events, sizeof events);
        // Events have different lengths: each is a header followed by len bytes for the name,
        // padding included. A failed read gives -1 and skips the loop.
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && std::string_view(event->name).starts_with(".Poster.tarvo.tmp-")) {
                seen = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::kill(child, SIGKILL);
    // Waiting makes sure that the child is gone, so nothing changes in the folder while it is
    // examined.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(watch);
    // Asserted only after the child has been killed and collected; an earlier return would leave
    // it saving for ever.
    ASSERT_TRUE(seen) << "the child never wrote a temporary file";

    std::size_t temporaries = 0;
    for (const std::string& name : names()) {
        temporaries += name.starts_with(".Poster.tarvo.tmp-") ? 1 : 0;
    }
    // Just one, however many saves the child completed before: those removed their own temporary
    // files.
    EXPECT_EQ(temporaries, 1u);
    // The name with 0 was free, as only the one with 5 is taken, so the killed save's backup is
    // found there.
    EXPECT_TRUE(fs::exists(folder_ / "Poster~0.tarvo"));
    EXPECT_TRUE(loadText(read(path)).has_value()) << "the killed save damaged the document";

    // Run by the parent, a different process from the one that left the files, so it has to
    // recognise them by what is in the folder.
    Serialiser::Save(std::cref(document), {}, uri);
    EXPECT_EQ(names(), (std::vector<std::string>{"Poster.tarvo", "Poster~5.tarvo"}));
    EXPECT_EQ(read(folder_ / "Poster~5.tarvo"), "the user's own");
    EXPECT_TRUE(loadText(read(path)).has_value());
}

} // namespace
