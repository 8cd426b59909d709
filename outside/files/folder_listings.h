#pragma once
// Folder listings kept for matching names without regard to letter case. Listing a folder
// costs a pass over all its entries (hundreds of pictures in Standard); a kept listing costs
// one stat of the folder, whose stamp (device, inode, modification and status-change time to
// the nanosecond) changes whenever an entry is added, removed or renamed in it. A listing is
// only kept when the folder's times lie well before the moment it was read, as the kept bytes
// of profile files are (outside/profile/file_bytes.h): the file system stamps with a coarse
// clock, so a change made in the same tick as the reading would leave the stamp as it was. A
// folder changed within that margin is listed again on every call.
#include "outside/files/file_stamp.h"

#include <QHash>
#include <QString>
#include <QStringList>

class FolderListings {
public:
    // What the match saw of the folder: its native name and its stamp, and whether its listing
    // is kept (the folder had settled). A caller may keep what it derived from kept listings
    // for as long as one stat of each folder shows the same stamp.
    struct Seen {
        QByteArray folder;
        FileStamp stamp;
        bool kept = false;
    };

    // The entry of `folder` that `part` names: `part` itself when an entry has exactly that
    // name, else the first in name order that equals it without regard to letter case; empty
    // when none does or the folder cannot be listed.
    QString match(const QString& folder, const QString& part, Seen& seen);

private:
    struct Listing {
        QByteArray native;  // the folder's name for the system calls
        FileStamp stamp;
        QStringList names;
        QHash<QString, QString> answers;  // part -> match, computed once per listing
    };
    QString answer(const Listing& listing, const QString& part) const;

    QHash<QString, Listing> listings_;  // by the folder's full name
};

// How many folder listings were read from the disk so far, by all services (a kept listing
// used does not count): lets tests and benchmarks show that a kept listing was in use.
unsigned long long folderListingReads();
