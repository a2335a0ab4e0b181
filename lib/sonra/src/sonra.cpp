#include "sonra/sonra.h"

namespace sonra
{
	dstr logTag = "sonra";
	AudioManager* manager = nullptr;

	namespace
	{
		const dversion version(3, 5, 0, 0);
	}

	dversion getVersion()
	{
		return version;
	}
} // namespace sonra
