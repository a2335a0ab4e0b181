/*
 * Checks the animation definitions: their defaults, class names, serialised members, and loading
 * from XML and binary files. The loading tests write a file into a temporary folder, let
 * OpenDataManager read it into a list of pointers and compare the fields. The test then owns the
 * loaded objects, which the Owned list deletes when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <memory>

#include "strova/Variable.h"
#include "support/DataFiles.h"
#include "support/DataLoading.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/ParticleAnimation.h"

// The animation definitions: Animation, FrameAnimation and ParticleAnimation.
namespace tarvos::test
{
	namespace
	{
		// The caller owns the variables that getVariables hands out, so each is deleted once its
		// name has been copied.
		darray<dstr> memberNames(strova::Serializable& object)
		{
			darray<dstr> names;
			for (strova::Variable* member : object.getVariables())
			{
				names.add(member->name);
				delete member;
			}
			return names;
		}

		// A list that deletes its elements at the end of its scope, also when a failed ASSERT
		// leaves the test early. It must not be copied, since both lists would then delete the
		// same objects.
		template <class T> class Owned : public darray<T*>
		{
		public:
			~Owned()
			{
				for (T* object : *this)
				{
					delete object;
				}
			}
		};
	} // namespace

	TEST(AnimationDefinitionsTest, Defaults)
	{
		// These numbers also reach loaded data: a member missing from a file keeps its default, so
		// changing one here changes what existing files mean.
		data::FrameAnimation frames;
		EXPECT_EQ(frames.duration, 1.0f);
		EXPECT_EQ(frames.minDelay, 0.0f);
		EXPECT_EQ(frames.maxDelay, 0.0f);
		EXPECT_EQ(frames.minLoopDelay, 0.0f);
		EXPECT_EQ(frames.maxLoopDelay, 0.0f);
		EXPECT_EQ(frames.speedVariance, 0.0f);
		EXPECT_EQ(frames.startVariance, 0.0f);
		EXPECT_EQ(frames.loops, -1);
		EXPECT_EQ(frames.imageBaseName, "");
		EXPECT_EQ(frames.frames, 1);
		EXPECT_TRUE(frames.useDirection);
		EXPECT_FALSE(frames.resetFramesOnLoop);
		EXPECT_EQ(data::ParticleAnimation().particleFilename, "");
	}

	TEST(AnimationDefinitionsTest, NamesAndMemberListsPerClass)
	{
		// The members of the common base come first and each subclass appends its own, giving nine
		// names for Animation, thirteen for FrameAnimation and ten for ParticleAnimation.
		const darray<dstr> timing = {"name",         "duration",      "minDelay",      "maxDelay", "minLoopDelay",
		                             "maxLoopDelay", "speedVariance", "startVariance", "loops"};
		darray<dstr> frameMembers = timing;
		for (const char* name : {"imageBaseName", "frames", "useDirection", "resetFramesOnLoop"})
		{
			frameMembers.add(name);
		}
		darray<dstr> particleMembers = timing;
		particleMembers.add("particleFilename");

		struct Case
		{
			// Held through the base class, so the name and member calls below have to be answered
			// by the virtual overrides of the actual type.
			std::shared_ptr<data::Animation> definition;
			dstr className;
			dstr luaName;
			darray<dstr> members;
		};
		const Case cases[] = {
		    {std::make_shared<data::Animation>(), "tarvos::data::Animation", "tarvos.data.Animation", timing},
		    {std::make_shared<data::FrameAnimation>(), "tarvos::data::FrameAnimation", "tarvos.data.FrameAnimation", frameMembers},
		    {std::make_shared<data::ParticleAnimation>(), "tarvos::data::ParticleAnimation", "tarvos.data.ParticleAnimation",
		     particleMembers},
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(c.definition->getClassName(), c.className);
			EXPECT_EQ(c.definition->getLuaClassName(), c.luaName);
			EXPECT_EQ(c.definition->getLuaMetatableName(), c.luaName + ".__class_metatable");
			EXPECT_EQ(memberNames(*c.definition), c.members) << c.className;
		}
	}

	TEST(AnimationDefinitionsTest, HandWrittenXmlArraysOfBothKinds)
	{
		support::TempDir folder;
		support::LogCapture log;
		// The loader gets the bare name "frame_animations" and finds this file below "data". The
		// "fps" entry matches no member of the class, and loading has to succeed in spite of it;
		// useDirection and speedVariance are left out on purpose.
		folder.write("data/frame_animations.svx",
		             ludra::test::xmlArrayFile("<Object name=\"tarvos::data::FrameAnimation\">" + xmlMember("name", "81", "walk") +
		                                       xmlMember("duration", "21", "0.5") + xmlMember("minLoopDelay", "21", "0.1") +
		                                       xmlMember("maxLoopDelay", "21", "0.3") + xmlMember("loops", "5", "2") +
		                                       xmlMember("imageBaseName", "81", "cook_walk") + xmlMember("frames", "5", "8") +
		                                       xmlMember("resetFramesOnLoop", "41", "true") + xmlMember("fps", "21", "12") + "</Object>"));
		folder.write("data/particle_animations.svx",
		             ludra::test::xmlArrayFile("<Object name=\"tarvos::data::ParticleAnimation\">" + xmlMember("name", "81", "smoke") +
		                                       xmlMember("particleFilename", "81", "smoke.xml") + "</Object>"));
		OpenDataManager manager;
		Owned<data::FrameAnimation> frames;
		Owned<data::ParticleAnimation> particles;
		ASSERT_TRUE(manager._loadArrayOrFolder("frame_animations", frames));
		ASSERT_TRUE(manager._loadArrayOrFolder("particle_animations", particles));
		// Checked with ASSERT because the lines below index element 0, which an empty list does
		// not have.
		ASSERT_EQ(frames.size(), 1);
		EXPECT_EQ(frames[0]->name, "walk");
		EXPECT_EQ(frames[0]->duration, 0.5f);
		EXPECT_EQ(frames[0]->minLoopDelay, 0.1f);
		EXPECT_EQ(frames[0]->maxLoopDelay, 0.3f);
		EXPECT_EQ(frames[0]->loops, 2);
		EXPECT_EQ(frames[0]->imageBaseName, "cook_walk");
		EXPECT_EQ(frames[0]->frames, 8);
		EXPECT_TRUE(frames[0]->resetFramesOnLoop);
		// Missing members keep their defaults.
		EXPECT_TRUE(frames[0]->useDirection);
		EXPECT_EQ(frames[0]->speedVariance, 0.0f);
		ASSERT_EQ(particles.size(), 1);
		EXPECT_EQ(particles[0]->name, "smoke");
		EXPECT_EQ(particles[0]->particleFilename, "smoke.xml");
		// Both members come from the common base and are absent from the file, so the defaults
		// hold for this class too.
		EXPECT_EQ(particles[0]->duration, 1.0f);
		EXPECT_EQ(particles[0]->loops, -1);
	}

	TEST(AnimationDefinitionsTest, BinaryFileWrittenByTheSerialiser)
	{
		support::TempDir folder;
		support::LogCapture log;
		// The values set here differ from the defaults, for example 4 frames instead of 1 and
		// useDirection false instead of true. A member lost in writing or reading would therefore
		// show up as its default.
		data::FrameAnimation written;
		written.name = "idle";
		written.minDelay = 0.25f;
		written.speedVariance = 0.2f;
		written.startVariance = 0.5f;
		written.frames = 4;
		written.useDirection = false;
		// The same bare name is served by an .sv3 file here, where the XML test used .svx; the
		// call to the loader does not differ.
		folder.write("data/frame_animations.sv3", ludra::test::binaryArrayFile(&written));
		OpenDataManager manager;
		Owned<data::FrameAnimation> frames;
		ASSERT_TRUE(manager._loadArrayOrFolder("frame_animations", frames));
		ASSERT_EQ(frames.size(), 1);
		EXPECT_EQ(frames[0]->name, "idle");
		EXPECT_EQ(frames[0]->minDelay, 0.25f);
		EXPECT_EQ(frames[0]->speedVariance, 0.2f);
		EXPECT_EQ(frames[0]->startVariance, 0.5f);
		EXPECT_EQ(frames[0]->frames, 4);
		EXPECT_FALSE(frames[0]->useDirection);
	}
} // namespace tarvos::test
