#pragma once

#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

namespace vessaui
{
	// The plain text object: an object that draws a LabelBase text over an optional background.
	class Label : public Object, public LabelBase
	{
	public:
		// The text reads "Label: " and the name until one is set.
		explicit Label(const dstr& name);
		Label(const Label& other);
		~Label() override = default;

		Label* clone() const override { return new Label(*this); }
		dstr getClassName() const override { return "Label"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void notifyEvent(const dstr& type, EventArgs* args) override;
		VESSAUI_TRIGGER_EVENTS_FROM_RECEIVER
		Dataset* getDataset() const override { return this->dataset; }
		dstr getAutoScaledFont() override;

		static Object* createInstance(const dstr& name);

	protected:
		void _draw() override;
	};
} // namespace vessaui
