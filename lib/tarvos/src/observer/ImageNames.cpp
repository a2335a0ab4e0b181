/*
 * Passes a name on to the box, unless its current image already has that name in the box's own
 * dataset.
 */
#include "observer/ImageNames.h"

#include "vessaui/BaseImage.h"
#include "vessaui/ImageBox.h"

namespace tarvos::observer::detail
{
	bool trySetImage(vessaui::ImageBox* box, const dstr& name)
	{
		vessaui::BaseImage* current = box->getImage();
		if (current != nullptr && name != "" && current->getName() == name && current->getDataset() == box->getDataset())
		{
			return false;
		}
		return box->trySetImageByName(name);
	}
} // namespace tarvos::observer::detail
