#include "ludra/ludra.h"

namespace ludra
{
	dstr logTag = "ludra";
}
