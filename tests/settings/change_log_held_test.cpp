// Records that the change log cannot take are held in a synced journal beside it and replayed
// into it once it can be written: across a stop of the program (reset() forgets what a process
// held in memory, as a stop does), once only, a cut line passed over; a damaged log is set aside.
#include "settings/change_log_held.h"
#include "tests/settings/change_log_fixture.h"

#include <QDirIterator>

namespace {

using ChangeLogHeld = ChangeLogFixture;

TEST_F(ChangeLogHeld, RecordsHeldWhileTheLogCannotBeWrittenSurviveAStopAndGoInAtTheNextStart) {
    blockLog();
    EXPECT_FALSE(change_log::append(timer(1)));
    EXPECT_FALSE(change_log::append({timer(2), timer(3)}));
    EXPECT_EQ(change_log::heldInMemory(), 0);
    EXPECT_EQ(change_log::heldBack(), 3);
    ASSERT_EQ(reports().size(), 1) << reports().join('\n').toStdString();
    EXPECT_TRUE(reports()[0].contains("kept in 'Parameter\\ChangeLog.db.held'")) << reports()[0].toStdString();

    change_log::reset();  // the program stops; a new one starts
    EXPECT_FALSE(change_log::replayHeld());  // still blocked: nothing goes in, nothing is lost
    unblockLog();
    EXPECT_TRUE(change_log::replayHeld());
    const auto records = logged();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], timer(1));
    EXPECT_EQ(records[2], timer(3));
    EXPECT_EQ(QFileInfo(journalFile()).size(), 0);  // emptied, never removed
}

TEST_F(ChangeLogHeld, HeldRecordsGoInBeforeTheNextRecordOnce) {
    blockLog();
    EXPECT_FALSE(change_log::append(timer(1)));
    unblockLog();
    EXPECT_TRUE(change_log::append(timer(2)));
    EXPECT_TRUE(change_log::append(timer(3)));
    EXPECT_EQ(newValues(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(change_log::heldBack(), 0);
}

TEST_F(ChangeLogHeld, AJournalThatWasReplayedButNotEmptiedIsNotWrittenTwice) {
    blockLog();
    EXPECT_FALSE(change_log::append({timer(1), timer(2)}));
    const QByteArray journal = readFile("Parameter/ChangeLog.db.held");
    unblockLog();
    EXPECT_TRUE(change_log::replayHeld());
    // A stop between the log's commit and the emptying of the journal.
    writeFile("Parameter/ChangeLog.db.held", journal);
    change_log::reset();
    EXPECT_TRUE(change_log::append(timer(3)));
    EXPECT_EQ(newValues(), (QStringList{"1", "2", "3"}));
}

TEST_F(ChangeLogHeld, ADamagedLineAndOneCutShortArePassedOverAndTheNextRecordIsKept) {
    blockLog();
    EXPECT_FALSE(change_log::append(timer(1)));
    EXPECT_FALSE(change_log::append(timer(2)));
    // The stop came during the append of a third record, and a byte of the second was damaged.
    QByteArray journal = readFile("Parameter/ChangeLog.db.held");
    const qsizetype second = journal.lastIndexOf("\"new\":\"2\"");
    ASSERT_GT(second, 0);
    journal[second + 7] = '7';
    writeFile("Parameter/ChangeLog.db.held", journal + journal.mid(journal.indexOf('\n') + 1, 40));
    change_log::reset();
    EXPECT_FALSE(change_log::append(timer(4)));
    unblockLog();
    EXPECT_TRUE(change_log::replayHeld());
    EXPECT_EQ(newValues(), (QStringList{"1", "4"}));
}

TEST_F(ChangeLogHeld, ADamagedLogIsSetAsideOnceAndANewOneStarted) {
    writeFile("Parameter/ChangeLog.db", QByteArray("this is not a database\n").repeated(300));
    EXPECT_TRUE(change_log::append(timer(1)));
    EXPECT_TRUE(change_log::append(timer(2)));
    EXPECT_EQ(newValues(), (QStringList{"1", "2"}));
    ASSERT_EQ(reports().size(), 1) << reports().join('\n').toStdString();
    EXPECT_TRUE(reports()[0].contains("damaged")) << reports()[0].toStdString();
    const QStringList aside = QDir(path("Parameter")).entryList({"ChangeLog.db.damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
    EXPECT_TRUE(reports()[0].contains(aside[0])) << reports()[0].toStdString();
    EXPECT_EQ(readFile("Parameter/" + aside[0]), QByteArray("this is not a database\n").repeated(300));
}

TEST_F(ChangeLogHeld, RecordsThatNeitherTheLogNorItsJournalTakeAreSaidToBeInMemoryOnly) {
    blockLog();
    ASSERT_TRUE(QDir().mkpath(journalFile()));
    EXPECT_FALSE(change_log::append(timer(1)));
    EXPECT_EQ(change_log::heldInMemory(), 1);
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].contains("kept in memory")) << reports()[0].toStdString();
    EXPECT_TRUE(reports()[0].contains("lost if the panel stops")) << reports()[0].toStdString();
    // The journal comes back before the log: what memory held goes there.
    ASSERT_TRUE(QDir().rmdir(journalFile()));
    EXPECT_FALSE(change_log::append(timer(2)));
    EXPECT_EQ(change_log::heldInMemory(), 0);
    change_log::reset();
    unblockLog();
    EXPECT_TRUE(change_log::replayHeld());
    EXPECT_EQ(newValues(), (QStringList{"1", "2"}));
}

TEST_F(ChangeLogHeld, AFailingJournalAfterAKeptOneIsReportedOnce) {
    blockLog();
    EXPECT_FALSE(change_log::append(timer(1)));
    ASSERT_TRUE(QFile::remove(journalFile()));
    ASSERT_TRUE(QDir().mkpath(journalFile()));
    EXPECT_FALSE(change_log::append(timer(2)));
    EXPECT_FALSE(change_log::append(timer(3)));
    ASSERT_EQ(reports().size(), 2) << reports().join('\n').toStdString();
    EXPECT_TRUE(reports()[1].contains("memory only")) << reports()[1].toStdString();
}

}  // namespace
