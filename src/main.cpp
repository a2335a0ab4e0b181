#include "System/Application.h"
#include "vessa/vessa.h"

int main(int argc, char** argv)
{
	// A second copy only warns and leaves the first alone.
	if (!vessa::checkSingleInstance("olvena", argc > 0 ? argv[0] : ""))
	{
		return 0;
	}
	return vessa::main(argc, argv, applicationInit, applicationDestroy);
}
