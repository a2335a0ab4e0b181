/*
 * Checks what scripts can read from native data definitions. The fixture fills definition objects
 * with recognisable values and publishes each one as a Lua global; the tests then evaluate Lua
 * expressions and compare the resulting text. Where a script tries to write, or edits a value it
 * has read, the native members are compared afterwards, because the Lua text alone can't show that
 * the definition itself kept its value.
 */
#include <gtest/gtest.h>

#include "support/TarvosLua.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/data/ParticleAnimation.h"

namespace tarvos::test
{
	namespace
	{
		// Definitions of each Lua class published as globals.
		class LuaDefinitionsTest : public TarvosLuaTest
		{
		protected:
			data::Base base;
			data::Viewable viewable;
			// SetUp assigns nothing to this one, so a read shows a class default: mapObject.size.x
			// is expected to be 50.
			data::MapObject mapObject;
			data::Interactable interactable;
			data::FrameAnimation frames;
			data::ParticleAnimation particles;

			void SetUp() override
			{
				TarvosLuaTest::SetUp();
				base.name = "record";
				viewable.name = "picture";
				viewable.imageName = "pic.png";
				viewable.offset = mvec2(5, -6);
				// The fractions used in this setup (2.5, 0.5, 0.25, 0.125) are exact in binary, so
				// they print without rounding digits and can be compared with EXPECT_EQ.
				viewable.baseScale = 2.5f;
				interactable.name = "x";
				interactable.imageName = "x.png";
				interactable.imageBaseName = "oven";
				interactable.pose = "open";
				interactable.expression = "hot";
				interactable.size = ludra::Position2(30, 40);
				interactable.direction = ludra::Direction::Right;
				interactable.moveSpeed = 0.5f;
				interactable.supportedDir8 = true;
				interactable.offsetZ = -7;
				// moveAnimationEnabled stays unset and is expected to read true, so the two flags
				// together would expose a key bound to the wrong one.
				interactable.idleAnimationEnabled = false;
				interactable.idleFrameAnimationName = "ifa";
				interactable.idleParticleAnimationName = "ipa";
				interactable.moveFrameAnimationName = "mfa";
				interactable.moveParticleAnimationName = "mpa";
				interactable.useBorder = true;
				// Set although no Lua key reads it: the unknown-key test expects both spellings to
				// fail even when the field holds a value.
				interactable.activationSoundName = "ding";
				frames.name = "walk";
				frames.duration = 0.5f;
				frames.minDelay = 0.25f;
				frames.maxLoopDelay = 2;
				frames.loops = 3;
				frames.imageBaseName = "walk_";
				frames.frames = 8;
				particles.name = "smoke";
				particles.particleFilename = "smoke.xml";
				particles.speedVariance = 0.125f;
				publish("base", &base);
				publish("viewable", &viewable);
				publish("mapObject", &mapObject);
				publish("interactable", &interactable);
				publish("frames", &frames);
				publish("particles", &particles);
			}

			// lua_setglobal pops the value that pushObject left on the stack, so publishing leaves
			// the stack as deep as it was.
			void publish(const char* name, bindra::Class* object)
			{
				bindra::pushObject(bindra::L, object);
				lua_setglobal(bindra::L, name);
			}
		};
	} // namespace

	TEST_F(LuaDefinitionsTest, PropertiesWalkTheClassChain)
	{
		// Keys of a superclass must answer on a subclass object, as interactable.name and
		// interactable.image_name do. Directions read as numbers, so Right gives 6. Keys whose
		// field SetUp leaves alone, such as interactable.base_scale and frames.max_delay, show the
		// defaults 1 and 0.
		expectCases({
		    {"base.name", "record"},
		    {"viewable.name", "picture"},
		    {"viewable.image_name", "pic.png"},
		    {"viewable.offset.x .. ',' .. viewable.offset.y", "5,-6"},
		    {"viewable.base_scale", "2.5"},
		    {"interactable.name", "x"},
		    {"interactable.image_name", "x.png"},
		    {"interactable.base_scale", "1"},
		    {"interactable.image_base_name", "oven"},
		    {"interactable.pose", "open"},
		    {"interactable.expression", "hot"},
		    {"interactable.size.x .. ',' .. interactable.size.y", "30,40"},
		    {"interactable.direction", "6"},
		    {"interactable.move_speed", "0.5"},
		    {"interactable.supported_dir_8", "true"},
		    {"interactable.offset_z", "-7"},
		    {"interactable.idle_animation_enabled", "false"},
		    {"interactable.move_animation_enabled", "true"},
		    {"interactable.idle_frame_animation_name", "ifa"},
		    {"interactable.idle_particle_animation_name", "ipa"},
		    {"interactable.move_frame_animation_name", "mfa"},
		    {"interactable.move_particle_animation_name", "mpa"},
		    {"interactable.use_border", "true"},
		    {"interactable.use_shadow", "false"},
		    {"interactable.awake", "true"},
		    {"mapObject.size.x", "50"},
		    {"frames.name", "walk"},
		    {"frames.duration", "0.5"},
		    {"frames.min_delay", "0.25"},
		    {"frames.max_delay", "0"},
		    {"frames.min_loop_delay", "0"},
		    {"frames.max_loop_delay", "2"},
		    {"frames.speed_variance", "0"},
		    {"frames.start_variance", "0"},
		    {"frames.loops", "3"},
		    {"frames.image_base_name", "walk_"},
		    {"frames.frames", "8"},
		    {"frames.use_direction", "true"},
		    {"frames.reset_frames_on_loop", "false"},
		    {"particles.particle_filename", "smoke.xml"},
		    {"particles.speed_variance", "0.125"},
		    {"particles.name", "smoke"},
		});
	}

	TEST_F(LuaDefinitionsTest, UnknownKeysEndInThePropertyError)
	{
		// Lookup goes up the class chain, not down or sideways: base doesn't know image_name, and
		// frames and particles don't know each other's keys. Keys are case-sensitive, so
		// frames.Duration fails where frames.duration reads 0.5.
		expectCases({
		    {"interactable.activation_sound_name", "error: Cannot find property: "},
		    {"interactable.activationSoundName", "error: Cannot find property: "},
		    {"base.image_name", "error: Cannot find property: tarvos.data.Base.image_name"},
		    {"viewable.pose", "error: Cannot find property: "},
		    {"frames.particle_filename", "error: Cannot find property: "},
		    {"particles.frames", "error: Cannot find property: "},
		    {"frames.Duration", "error: Cannot find property: "},
		});
	}

	TEST_F(LuaDefinitionsTest, DefinitionsAreReadOnly)
	{
		// A refused write raises the same error as an unknown key, even though these keys can be
		// read.
		expectCases({
		    {"do base.name = 'y' end", "error: Cannot find property: "},
		    {"do interactable.name = 'y' end", "error: Cannot find property: "},
		    {"do frames.duration = 3 end", "error: Cannot find property: "},
		});
		EXPECT_EQ(base.name, "record");
		EXPECT_EQ(interactable.name, "x");
		EXPECT_EQ(frames.duration, 0.5f);
	}

	TEST_F(LuaDefinitionsTest, TextNamesTheObjectsOwnClass)
	{
		// publish() receives a plain bindra::Class pointer, yet the text must name the most
		// derived class.
		expectCases({
		    {"tostring(interactable)", "<tarvos.data.Interactable 'x'>"},
		    {"tostring(base)", "<tarvos.data.Base 'record'>"},
		    {"tostring(frames)", "<tarvos.data.FrameAnimation 'walk'>"},
		    {"tostring(particles)", "<tarvos.data.ParticleAnimation 'smoke'>"},
		});
	}

	TEST_F(LuaDefinitionsTest, SizeAndOffsetAreCopies)
	{
		// The script changes x to 99 on the value it read; reading the property again must still
		// give 30.
		EXPECT_EQ(value("local s = interactable.size; s.x = 99; return interactable.size.x"), "30");
		EXPECT_EQ(value("local o = viewable.offset; o.x = 99; return viewable.offset.x"), "5");
		EXPECT_EQ(interactable.size, ludra::Position2(30, 40));
		EXPECT_EQ(viewable.offset, mvec2(5, -6));
	}
} // namespace tarvos::test
