#pragma once

#include <memory>

#include "bindra/Class.h"
#include "bindra_vessaui/api.h"
#include "support/InitFixture.h"
#include "support/UiFixture.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

namespace support
{
	// The UI library on its fakes, then bindra::init, which opens the module "vessaui" with its classes.
	class ScriptUiTest : public InitLuaTestOn<UiTest>
	{
	protected:
		// Makes the global name refer to the native object under the class.
		static void setGlobal(const char* name, const void* object, const char* className)
		{
			bindra::pushWeakObject(bindra::L, object, className);
			lua_setglobal(bindra::L, name);
		}
	};

	// A dataset "menu" holding the object okButton, seen by scripts as the global okButton.
	class ButtonTest : public ScriptUiTest
	{
	protected:
		std::unique_ptr<vessaui::Dataset> dataset;
		vessaui::Object* button = nullptr;

		void SetUp() override
		{
			ScriptUiTest::SetUp();
			this->dataset = std::make_unique<vessaui::Dataset>("menu");
			this->button = new vessaui::Object("okButton");
			this->dataset->registerObjects(this->button);
			setGlobal("okButton", this->button, vessaui::api::objectClass);
		}
		void TearDown() override
		{
			// Before the state closes: the handlers release their references into it.
			this->dataset.reset();
			ScriptUiTest::TearDown();
		}
	};
} // namespace support
