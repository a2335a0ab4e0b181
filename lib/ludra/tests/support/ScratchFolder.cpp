/*
 * Makes a uniquely named folder, enters it, and undoes both on destruction. The working folder is
 * shared by the whole process, so nested objects must end in reverse order of creation.
 */
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "dorvik/Dir.h"

namespace ludra::test
{
	ScratchFolder::ScratchFolder()
	{
		char current[PATH_MAX] = {};
		if (::getcwd(current, sizeof(current)) != nullptr)
		{
			this->previous = current;
		}
		const char* temp = std::getenv("TMPDIR");
		dstr pattern = dorvik::Dir::joinPath((temp != nullptr && temp[0] != '\0') ? dstr(temp) : dstr("/tmp"), "ludra-test-XXXXXX");
		// mkdtemp replaces the X's in place, so pattern then holds the real path. On failure root
		// stays empty and the destructor removes nothing.
		if (::mkdtemp(pattern.data()) == nullptr)
		{
			ADD_FAILURE() << "cannot create a temporary folder";
			return;
		}
		this->root = pattern;
		EXPECT_EQ(::chdir(this->root.c_str()), 0);
	}

	ScratchFolder::~ScratchFolder()
	{
		if (!this->previous.empty())
		{
			// Leaves the folder before it is removed.
			EXPECT_EQ(::chdir(this->previous.c_str()), 0);
		}
		if (!this->root.empty())
		{
			dorvik::Dir::remove(this->root);
		}
	}

	void ScratchFolder::write(const dstr& relative, const dstr& bytes) const
	{
		dstr path = dorvik::Dir::joinPath(this->root, relative);
		dorvik::Dir::create(dorvik::Dir::baseDir(path));
		std::ofstream stream(path.c_str(), std::ios::binary | std::ios::trunc);
		stream.write(bytes.data(), (std::streamsize)bytes.size());
		ASSERT_TRUE(stream.good()) << path;
	}
} // namespace ludra::test
