// Writes the starting inputs of the store fuzzer: stores written by the library itself, and files of
// the older layout, so that mutations start inside every kind of record.
#include <string>

#include "support/FuzzSupport.h"
#include "support/StoreBytes.h"
#include "trofel/Achievement.h"
#include "trofel/Store.h"

int main(int argc, char** argv)
{
	const std::filesystem::path folder = fuzz::seedFolder(argc, argv);
	trofel::ProfileMap profiles;
	fuzz::writeSeed(folder, "store", "empty.bin", trofel::store::write(profiles));
	profiles["anna"].add(new trofel::Achievement("mill", 0.5f));
	profiles["anna"].add(new trofel::Achievement("kettle", 1.0f));
	profiles["anna"].add(new trofel::Achievement("roses", 0.0f));
	profiles["bert"];
	fuzz::writeSeed(folder, "store", "two-profiles.bin", trofel::store::write(profiles));
	trofel::store::deleteRecords(profiles);

	fuzz::writeSeed(folder, "store", "legacy.dat",
	                support::storeBytes().raw("TRFL\x01\x01").u32(2).achievement("mill", 0.75f).achievement("pot", 0.125f).bytes);
	return 0;
}
