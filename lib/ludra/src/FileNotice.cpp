/*
 * Queues file notices, at most one per kind, for a caller to take. Taking them empties the queue
 * but keeps the kinds noted, so later notices of a kind are dropped until resetFileNotices()
 * forgets both.
 */
#include "ludra/FileNotice.h"

namespace ludra
{
	namespace
	{
		// Main thread only, like every file set.
		struct Notices
		{
			darray<FileNotice> pending;
			darray<FileNoticeKind> noted;
		};

		Notices& notices()
		{
			static Notices instance;
			return instance;
		}
	} // namespace

	void addFileNotice(FileNoticeKind kind, const dstr& filename)
	{
		Notices& all = notices();
		if (all.noted.has(kind))
		{
			return;
		}
		all.noted.add(kind);
		FileNotice notice;
		notice.kind = kind;
		notice.filename = filename;
		all.pending.add(notice);
	}

	darray<FileNotice> takeFileNotices()
	{
		darray<FileNotice> result = notices().pending;
		notices().pending.clear();
		return result;
	}

	void resetFileNotices()
	{
		notices().pending.clear();
		notices().noted.clear();
	}
} // namespace ludra
