/*
 * Checks the script view of datasets: reading their registries, creating and destroying nodes, and
 * moving nodes and images in and out. The fixture fills two datasets from C++ and publishes both,
 * so that tests can pass nodes and images of one to the other. Script calls make the changes, and
 * the C++ pointers then confirm them, above all that a refused call left everything as it was.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/ScriptUi.h"
#include "vessaui/Animator.h"
#include "vessaui/MinimalImage.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace
{
	// Two datasets built in code: "menu" with root > (play, quit) and the image "logo", "shop" with the image
	// "coin"; scripts see them as the globals menu and shop.
	class DatasetApiTest : public support::ScriptUiTest
	{
	protected:
		std::unique_ptr<vessaui::Dataset> menu;
		std::unique_ptr<vessaui::Dataset> shop;
		vessaui::Object* root = nullptr;
		vessaui::Object* play = nullptr;
		vessaui::Object* quit = nullptr;

		void SetUp() override
		{
			ScriptUiTest::SetUp();
			this->menu = std::make_unique<vessaui::Dataset>("menu");
			this->shop = std::make_unique<vessaui::Dataset>("shop");
			this->root = new vessaui::Object("root");
			this->play = new vessaui::Object("play");
			this->quit = new vessaui::Object("quit");
			this->root->addChild(this->play);
			this->root->addChild(this->quit);
			this->menu->registerObjects(this->root, true);
			// The dataset takes the raw pointer, and the fixture keeps none; tests reach the image
			// by name.
			this->menu->registerImage(new vessaui::MinimalImage(nullptr, "logo", mrect(0, 0, 4, 4)));
			this->shop->registerImage(new vessaui::MinimalImage(nullptr, "coin", mrect(0, 0, 4, 4)));
			setGlobal("menu", this->menu.get(), vessaui::api::datasetClass);
			setGlobal("shop", this->shop.get(), vessaui::api::datasetClass);
		}
		void TearDown() override
		{
			// Both datasets go before the base fixture is torn down, and the node pointers above
			// are invalid from here on.
			this->menu.reset();
			this->shop.reset();
			ScriptUiTest::TearDown();
		}

		// Builds a script expression that lists the keys of a table. The order of pairs is not
		// defined in Lua, so the names are sorted to give a text that can be compared.
		static dstr sortedKeys(const char* table)
		{
			return dstr("(function() local k = {} for name in pairs(") + table +
			       ") do k[#k + 1] = name end table.sort(k) return table.concat(k, ',') end)()";
		}
	};

	TEST_F(DatasetApiTest, KeysReadTheRegistriesAndOnlyRootIsWritable)
	{
		// The same node is pushed as vessaui.BaseObject from all_objects and as vessaui.Object
		// from objects, and root accepts just the latter. Nil is refused too, so a script cannot
		// clear the root. The successful write stands last because it changes the root that
		// earlier rows read.
		expectCases({
		    {"tostring(menu)", "<vessaui.Dataset 'menu'>"},
		    {"menu.name", "menu"},
		    {"menu.root.__class_name", "vessaui.Object"},
		    {"menu.root.name", "root"},
		    {"menu.focused_object", "nil"},
		    {sortedKeys("menu.objects"), "play,quit,root"},
		    {sortedKeys("menu.all_objects"), "play,quit,root"},
		    {"menu.all_objects.play.__class_name", "vessaui.BaseObject"},
		    {"menu.objects.play.__class_name", "vessaui.Object"},
		    {sortedKeys("menu.images"), "logo"},
		    {sortedKeys("menu.animators"), ""},
		    {"#menu.event_types", "0"},
		    {"menu.textures", "error: Cannot find property: vessaui.EventReceiver.textures"},
		    {"do menu.root = menu.all_objects.play end", "error: Cannot find property: vessaui.Dataset.root"},
		    {"do menu.root = nil end", "error: Cannot find property: vessaui.Dataset.root"},
		    {"do menu.name = 'x' end", "error: Cannot find property: vessaui.Dataset.name"},
		    {"do menu.getObject = 1 return type(menu.getObject) end", "function"},
		    {"do menu.root = menu.objects.play return menu.root.name end", "play"},
		});
		EXPECT_EQ(menu->getRoot(), play);
		// Setting the root attaches nothing.
		EXPECT_EQ(play->getParent(), root);
	}

	TEST_F(DatasetApiTest, CreateObjectPutsTheNewNodeIntoTheParentsDataset)
	{
		// The first call is made on shop but with a parent from menu, and the parent decides where
		// the node is registered. The other rows fail for an unknown class, a name already taken
		// in menu, and a dataset given as the parent.
		expectCases({
		    {"do local made = shop:createObject('Rect', 'banner', menu.objects.play) return made.name .. ' ' .. made.__class_name end",
		     "banner vessaui.Object"},
		    {"shop:createObject('Nope', 'ghost', menu.root)", "error: Cannot create object 'ghost', no factory for the class 'Nope'!"},
		    {"menu:createObject('Rect', 'play', menu.root)", "error: play"},
		    {"menu:createObject('Rect', 'other', menu)", "error: Error calling createObject"},
		    {"menu:createAnimator('Nope', 'spin', menu.root)", "error: Cannot create animator 'spin', no factory for the class 'Nope'!"},
		});
		EXPECT_TRUE(menu->hasObject("banner"));
		EXPECT_FALSE(shop->hasObject("banner"));
		EXPECT_EQ(menu->getObject("banner")->getParent(), play);
		EXPECT_FALSE(menu->hasObject("ghost"));
		EXPECT_FALSE(menu->hasObject("other"));
		// The new banner hangs below play, so root still has its two children; a failed creation
		// that had attached its node would show up here.
		EXPECT_EQ(root->getChildren().size(), 2);
	}

	TEST_F(DatasetApiTest, DestroyObjectsTakesANameOrANodeAndRefusesAnythingElse)
	{
		// Set before the rows run, which expect an error for a name that the dataset does not
		// have.
		vessaui::setDebugExceptionsEnabled(true, true, true, false, true);
		// The first row destroys by name and the last by node. In the last one the local variable
		// outlives its node, and reading from it gives an error instead of touching freed memory.
		expectCases({
		    {"do menu:destroyObjects('quit') return menu:hasObject('quit') end", "false"},
		    {"menu:destroyObjects(nil)", "error: Error calling destroyObjects"},
		    {"menu:destroyObjects('missing')", "error: Cannot destroy object 'missing', not found in dataset 'menu'!"},
		    {"menu:destroyObjects(shop)", "error: Error calling destroyObjects"},
		    {"do local node = menu.objects.play menu:destroyObjects(node) return node.name end", "error: WeakMethod self-object is NULL!"},
		});
		// Both children were destroyed, one by each way of calling, and root itself was not
		// affected.
		EXPECT_EQ(root->getChildren().size(), 0);
		EXPECT_TRUE(menu->hasObject("root"));
	}

	TEST_F(DatasetApiTest, OperandsOfAnotherClassAreRefusedAndChangeNothing)
	{
		// Each operand is a valid script value, but of the wrong class for the call: nodes in
		// place of images, images in place of nodes, a dataset or a plain table. The sizes checked
		// afterwards are those of the fixture: one image and three objects.
		expectCases({
		    {"menu:registerImage(menu.objects.play)", "error: Error calling registerImage"},
		    {"menu:unregisterImage(menu)", "error: Error calling unregisterImage"},
		    {"menu:registerObjects(menu.images.logo)", "error: Error calling registerObjects"},
		    {"menu:focus(menu.images.logo)", "error: Error calling focus"},
		    {"menu:focus(menu)", "error: Error calling focus"},
		    {"menu:unregisterObjects({})", "error: Error calling unregisterObjects"},
		});
		EXPECT_EQ(menu->getImages().size(), 1);
		EXPECT_EQ(menu->getObjects().size(), 3);
		EXPECT_EQ(menu->getFocusedObject(), nullptr);
	}

	TEST_F(DatasetApiTest, RegistrationFunctionsMoveNodesAndImagesInAndOut)
	{
		auto* loose = new vessaui::Object("loose");
		setGlobal("loose", loose, vessaui::api::objectClass);
		// False registers the node alone, without children. The rows build on each other: the
		// second removes what the first added, and the third leaves the image of shop registered
		// in menu as well.
		expectCases({
		    {"do menu:registerObjects(loose, false) return menu:hasObject('loose') end", "true"},
		    {"do menu:unregisterObjects(loose) return menu:hasObject('loose') end", "false"},
		    {"do menu:registerImage(shop.images.coin) return menu:hasImage('coin') end", "true"},
		});
		// The image is now in both datasets. Menu has to release it first, because
		// shop.images.coin finds it only as long as shop still holds it.
		ASSERT_EQ(run("menu:unregisterImage(shop.images.coin)"), "");
		ASSERT_EQ(run("shop:unregisterImage(shop.images.coin)"), "");
		// The node was unregistered above, so no dataset will destroy it and the test must;
		// deleting it while registered would leave menu with a dangling pointer.
		delete loose;
	}
} // namespace
