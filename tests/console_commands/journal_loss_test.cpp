// The console says in Information when its journal's lines are lost and when they are written
// again, with how many went, as it says on stderr; the journal marks the gap. The loss is real:
// a FIFO stands where the journal file is, then a plain file again.
#include "journal/journal.h"
#include "res/resource.h"
#include "tests/console_commands/console_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class JournalLoss : public ConsoleTest {
protected:
    JournalLoss()
        : path_(dir_.filePath("journal.jsonl").toStdString()),
          journal_({journal::Place::Kind::File, path_}, "console") {
        dlg_.setJournal(&journal_);
    }

    Bytes readRegister() {
        const Bytes read = Frame("01 03 00 00 00 01 84 0A");
        return exchange(IDC_READ_REGISTER, read.size(), Frame("01 03 02 AB CD 06 E1"));
    }

    QTemporaryDir dir_;
    std::string path_;
    journal::Journal journal_;
};

TEST_F(JournalLoss, InformationSaysTheLossAndTheReturnWithTheCount) {
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    openPort();
    EXPECT_CONTAINS(text(IDC_INFO), "the journal cannot be written to " + path_ +
                                        " (it is a FIFO or socket, not a plain file); its lines "
                                        "are lost until it can be written again");
    ASSERT_FALSE(readRegister().empty());
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n") << "the loss goes on, said once";

    ASSERT_EQ(::unlink(path_.c_str()), 0);
    ASSERT_FALSE(readRegister().empty());
    EXPECT_EQ(text(IDC_INFO),
              "Correct!\r\nthe journal is written to " + path_ + " again; 2 lines were lost\r\n");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_CONTAINS(said, "ravelin: the journal cannot be written to " + path_);
    EXPECT_CONTAINS(said, "ravelin: the journal is written to " + path_ + " again; 2 lines");

    QFile file(QString::fromStdString(path_));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("\"event\":\"resumed\",\"lost\":2,")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("\"verdict\":\"Correct!\"")) << lines[1].toStdString();
}

} // namespace
