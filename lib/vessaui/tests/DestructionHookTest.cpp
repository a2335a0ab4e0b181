/*
 * Checks that the destruction hook receives the address of each object that goes when a dataset is
 * deleted, and that a null hook is allowed. The fixture installs a recorder, and the tests compare
 * the addresses it collected.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/UiFixture.h"
#include "vessaui/Dataset.h"
#include "vessaui/DestructionHook.h"
#include "vessaui/MinimalImage.h"
#include "vessaui/Object.h"
#include "vessaui/Style.h"
#include "vessaui/Texture.h"

namespace
{
	// A multiset, so an object reported twice would show up as an extra entry.
	std::multiset<const void*> destroyed;

	// Stores the address without reading through it, as the object is being destroyed.
	void record(const void* object)
	{
		destroyed.insert(object);
	}

	class DestructionHookTest : public support::UiTest
	{
	protected:
		vessaui::DestructionHook saved = nullptr;

		void SetUp() override
		{
			support::UiTest::SetUp();
			destroyed.clear();
			saved = vessaui::getDestructionHook();
			vessaui::setDestructionHook(&record);
		}
		void TearDown() override
		{
			// The previous hook returns before the base teardown, so objects destroyed there are
			// not recorded.
			vessaui::setDestructionHook(saved);
			support::UiTest::TearDown();
		}
	};

	// Every object a dataset owns is reported once, at its own address, when the dataset goes.
	TEST_F(DestructionHookTest, ADeletedDatasetReportsItselfAndEverythingItOwnedOnce)
	{
		auto* dataset = new vessaui::Dataset("menu");
		auto* root = new vessaui::Object("root");
		auto* child = new vessaui::Object("child");
		root->addChild(child);
		dataset->registerObjects(root, true);
		auto* texture = new vessaui::Texture("none", "graphics/none", nullptr, false);
		dataset->registerTexture(texture);
		auto* image = new vessaui::MinimalImage(texture, "dot", mrect(0, 0, 1, 1));
		dataset->registerImage(image);
		auto* style = new vessaui::Style("faded");
		dataset->registerStyle(style);
		// Registering hands objects over without destroying any.
		EXPECT_TRUE(destroyed.empty());

		delete dataset;
		EXPECT_EQ(destroyed, (std::multiset<const void*>{dataset, root, child, texture, image, style}));
	}

	TEST_F(DestructionHookTest, NoHookCallsNothing)
	{
		vessaui::setDestructionHook(nullptr);
		delete new vessaui::Object("loose");
		EXPECT_TRUE(destroyed.empty());
	}
} // namespace
