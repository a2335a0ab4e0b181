/*
 * Copies the state of an observed model object onto the UI object that shows it. Values flow from
 * model to view on each update, except for the size, which goes the other way first when
 * useObjectSize is set. On destruction, the UI objects listed in createdObjects are taken apart
 * through the dataset they are registered in.
 */
#include "vantor/Observer.h"

#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "vantor/IObservable.h"
#include "vantor/vantor.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

namespace vantor
{
	Observer::Observer(IObservable* observed) : observed(observed) {}

	Observer::~Observer()
	{
		for (vessaui::Object* created : this->createdObjects)
		{
			vessaui::Dataset* dataset = created->getDataset();
			if (dataset == nullptr)
			{
				// Only a dataset can take a subtree apart safely; the object stays with whoever holds it.
				dlog::errorf(logTag, "Cannot destroy UI object '%s' of an observer, it is not registered in a dataset!",
				             created->getName().c_str());
				continue;
			}
			dataset->destroyObjects(created);
		}
		this->createdObjects.clear();
	}

	void Observer::update()
	{
		if (this->object == nullptr)
		{
			DORVIK_THROW("Observer of observed object '" + this->observed->getId() + "' has no UI object!");
		}
		IObservable* model = this->observed;
		vessaui::Object* view = this->object;
		if (this->useObjectSize)
		{
			// The size goes into the model first, ahead of the getRect call below that hands the
			// model's rectangle back to the view.
			model->setWidth(view->getWidth());
			model->setHeight(view->getHeight());
		}
		bool visible = model->isVisible();
		view->setAwake(visible);
		view->setVisible(visible);
		view->setEnabled(model->isEnabled());
		// Lays the children out by their anchors and sends "Resized", changed or not.
		view->setRect(model->getRect());
		view->setScale(model->getScaleX(), model->getScaleY());
		view->setPivot(model->getPivotX(), model->getPivotY());
		view->setZOrder(model->getZOrder());
		view->setAngle(model->getAngle());
		view->setColor(model->getColor());
	}

	dstr Observer::_generateName() const
	{
		return vessa::generateName("vantor::Observer");
	}
} // namespace vantor
