#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace support
{
	// While it lives, this thread obeys file modes even when it runs as root (as the test machines
	// do): the capabilities that override them leave its effective set, so a folder of mode 0500 or a
	// file of mode 0000 fails as it does for a player. Threads started meanwhile keep the reduced set.
	// For other users it changes nothing: they obey the modes anyway.
	class FileModesObeyed
	{
	public:
		FileModesObeyed()
		{
			this->header.version = _LINUX_CAPABILITY_VERSION_3;
			this->header.pid = 0;
			if (::syscall(SYS_capget, &this->header, this->saved) != 0)
			{
				return;
			}
			__user_cap_data_struct reduced[2] = {this->saved[0], this->saved[1]};
			reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
			this->active = (::syscall(SYS_capset, &this->header, reduced) == 0);
		}
		~FileModesObeyed()
		{
			if (this->active)
			{
				::syscall(SYS_capset, &this->header, this->saved);
			}
		}
		FileModesObeyed(const FileModesObeyed&) = delete;
		FileModesObeyed& operator=(const FileModesObeyed&) = delete;

	private:
		__user_cap_header_struct header{};
		__user_cap_data_struct saved[2]{};
		bool active = false;
	};
} // namespace support
