/*
 * Drives an output buffer that holds its bytes until commit flushes them to a sink and then runs a
 * device step. One shared record links the pieces: the sink stores bytes or notes its failure
 * there, the commit step reads that note, and the tests read the counts afterwards. The record
 * must outlive the buffer, whose destruction can still call the discard step.
 */
#include "TarvoCore/foundation/Streambuf.hpp"

#include <gtest/gtest.h>

#include <boost/iostreams/categories.hpp>

#include <ostream>
#include <string>

namespace {

namespace Stream = TarvoCore::Foundation::Stream;

// A sink that records what reaches it and can be told to fail.
struct Record {
    std::string bytes;
    bool failWrites = false;
    bool failed = false;
    int commits = 0;
    int discards = 0;
};

class RecordingSink
{
public:
    using char_type = char;
    using category = boost::iostreams::sink_tag;
    explicit RecordingSink(Record& record) : record_(&record) {}
    std::streamsize write(const char* data, std::streamsize size)
    {
        if (record_->failWrites) {
            // Set before the throw, since the commit step learns of the failure from this flag and
            // not from the exception.
            record_->failed = true;
            throw std::ios_base::failure("disk full");
        }
        record_->bytes.append(data, static_cast<std::size_t>(size));
        return size;
    }

private:
    Record* record_;
};

Stream::FilteringOutStreambufPtr makeBuffer(Record& record, Stream::CommitResult commitResult = {})
{
    auto buffer = std::make_unique<Stream::FilteringOutStreambuf>();
    // The buffer size of 64 exceeds the three characters the tests write, so nothing reaches the
    // sink before a flush.
    buffer->push(RecordingSink(record), 64);
    buffer->setCommitSteps({
        .commit = [&record, commitResult]() -> Stream::CommitResult {
            if (record.failed)
                return std::unexpected(std::string("write failed\n"));
            ++record.commits;
            return commitResult;
        },
        .discard = [&record] { ++record.discards; },
        .failure = [] { return std::string("(device said no)"); },
    });
    return buffer;
}

TEST(StreambufTest, CommitFlushesThenRunsTheDeviceStepOnce)
{
    Record record;
    auto buffer = makeBuffer(record);
    std::ostream(buffer.get()) << "abc";
    EXPECT_EQ(record.bytes, "");
    ASSERT_TRUE(buffer->commit());
    EXPECT_EQ(record.bytes, "abc");
    // A repeated commit reports success without running the device step again, hence one commit
    // and no discard after destruction.
    EXPECT_TRUE(buffer->commit());
    buffer.reset();
    EXPECT_EQ(record.commits, 1);
    EXPECT_EQ(record.discards, 0);
}

TEST(StreambufTest, DestroyedWithoutCommitDiscards)
{
    Record record;
    makeBuffer(record).reset();
    EXPECT_EQ(record.commits, 0);
    EXPECT_EQ(record.discards, 1);
}

TEST(StreambufTest, FailedFlushIsReportedAndNothingIsPublished)
{
    Record record;
    auto buffer = makeBuffer(record);
    std::ostream(buffer.get()) << "abc";
    record.failWrites = true;
    const Stream::CommitResult result = buffer->commit();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "write failed\n");
    EXPECT_EQ(record.commits, 0);
    // The commit step returned before its count, so nothing was published; the check allows more
    // than one discard.
    EXPECT_GE(record.discards, 1);
    // The failure sticks.
    EXPECT_EQ(buffer->commit().error(), result.error());
}

TEST(StreambufTest, FailedDeviceStepIsReturned)
{
    Record record;
    auto buffer = makeBuffer(record, std::unexpected(std::string("rename failed\n")));
    const Stream::CommitResult result = buffer->commit();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "rename failed\n");
    // Nothing was written here, so the error comes from the device step alone, and it too leaves
    // the buffer uncommitted.
    EXPECT_FALSE(buffer->committed());
}

} // namespace
