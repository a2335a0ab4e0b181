/*
 * Helpers for the observers that set a box's image by name without needless lookups and destroy an
 * object whether or not it belongs to a dataset.
 */
#include "observer/Images.h"

#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"

namespace kelda::detail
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

	void destroyObject(vessaui::Object* object)
	{
		vessaui::Dataset* dataset = object->getDataset();
		if (dataset != nullptr)
		{
			dataset->destroyObjects(object);
			return;
		}
		if (object->getParent() != nullptr)
		{
			// Without a dataset, the parent must let go first, or it would keep a deleted child.
			object->getParent()->removeChild(object);
		}
		delete object;
	}
} // namespace kelda::detail
