#include "Shell/Application.h"
#include "Shell/System.h"
#include "vessa/Platform.h"
#include "vessa/vessa.h"

int main(int argc, char** argv)
{
	System::makeFilesPrivate();
	// A second copy on the same per-user folder only warns and leaves the first (and its live log) alone.
	if (!vessa::checkSingleInstance("olvena", argc > 0 ? argv[0] : "", System::prepareUserFolder()))
	{
		return 0;
	}
	System::userFolderLocked = vessa::holdsSingleInstance();
	return vessa::main(argc, argv, applicationInit, applicationDestroy);
}
