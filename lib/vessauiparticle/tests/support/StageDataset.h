/*
 * Builds the scene shared by tests of Emitter and Space objects and takes it down again. The view
 * starts without a system: addEmitter only names the view and an emitter, and bindView names the
 * stage and one of its spaces. These are names, resolved when the dataset is updated, so a test
 * must run an update before it looks at the bound objects.
 */
#pragma once

#include <memory>

#include "support/UiParticleFixture.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"
#include "vessaui/ObjectRect.h"
#include "vessauiparticle/Emitter.h"
#include "vessauiparticle/Space.h"
#include "vessauiparticle/System.h"

namespace support
{
	// A dataset without a file whose root holds a System object "stage" (stage.xml), a 200 x 200 Space
	// object "view" at (100, 100) and a plain Rect "label"; tests add Emitter objects below the view.
	class StageTest : public UiParticleTest
	{
	protected:
		std::unique_ptr<vessaui::Dataset> dataset;
		vessaui::Object* root = nullptr;
		vessauiparticle::System* stage = nullptr;
		vessauiparticle::Space* view = nullptr;

		void SetUp() override
		{
			UiParticleTest::SetUp();
			this->dataset = std::make_unique<vessaui::Dataset>("", "native");
			this->root = new vessaui::Object("root");
			this->root->setRect(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			this->dataset->registerObjects(this->root, true);
			this->stage = new vessauiparticle::System("stage");
			this->root->registerChild(this->stage);
			this->stage->setProperty("filepath", "graphics/particles/stage.xml");
			this->view = new vessauiparticle::Space("view");
			this->view->setRect(mrect(100.0f, 100.0f, 200.0f, 200.0f));
			this->root->registerChild(this->view);
			this->root->registerChild(new vessaui::Rect("label"));
		}
		void TearDown() override
		{
			// Released first, while the libraries its particle systems depend on are still up.
			this->dataset.reset();
			UiParticleTest::TearDown();
		}

		// The new object becomes a child of the view, so its rectangle is relative to the view and
		// not to the root.
		vessauiparticle::Emitter* addEmitter(const dstr& name, const mrect& rect, const dstr& emitter = "jet")
		{
			auto* object = new vessauiparticle::Emitter(name);
			object->setRect(rect);
			object->setProperty("space_object", "view");
			object->setProperty("emitter", emitter);
			this->view->registerChild(object);
			return object;
		}
		// Until a test calls this, the view names neither a system nor a space.
		void bindView(const dstr& space = "steady")
		{
			this->view->setProperty("system_object", "stage");
			this->view->setProperty("space", space);
		}
	};
} // namespace support
