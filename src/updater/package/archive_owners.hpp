#pragma once
// libarchive handles, each freed with its owner.
#include <archive.h>
#include <archive_entry.h>

#include "base/owner.hpp"

namespace zuvo::updater {

using ArchiveReader = COwner<archive, archive_read_free>;
using ArchiveWriter = COwner<archive, archive_write_free>;
using ArchiveEntry = COwner<archive_entry, archive_entry_free>;

}  // namespace zuvo::updater
