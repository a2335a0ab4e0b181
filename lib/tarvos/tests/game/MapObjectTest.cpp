/*
 * Exercises a map object through its whole life: construction, binding to a definition, the image
 * names it shows, its owner chain, its variables, its destruction and a save followed by a load.
 * Tests that need definitions build a DefinitionWorld first and bind objects to it, or set
 * dataName and call _resolveDataObject. The save tests serialize, rewind, deserialize and then
 * resolve, because a loaded object knows its definition only by name until that last call. Small
 * tables of cases run the same checks on a fresh or repaired object for each row. Two pointers
 * outlive a single test, the probes' destroyed list and the global dataManager, and the tests that
 * set them put them back before their locals go.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "ludra/pather/Path.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "strova/strova.h"
#include "support/ActionsFixture.h"
#include "support/DefinitionWorld.h"
#include "support/LogCapture.h"
#include "support/ThrownMessage.h"
#include "tarvos/DataManager.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Variable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/FrameAnimation.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/game/ParticleAnimation.h"
#include "tarvos/tarvos.h"
#include "vessaui/Exception.h"

// Map objects: identity, presentation, owners, variables, ownership and saving.
namespace tarvos::test
{
	namespace
	{
		using ludra::Direction;
		using ludra::Position2;

		// The entries returned by getVariables belong to the caller, so each is deleted as soon as
		// its name has been copied. The order of the result is the order in which the object lists
		// its members.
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

		// Bound to the named definition as a factory binds a new object.
		std::unique_ptr<game::MapObject> objectOf(const DefinitionWorld& world, const dstr& name)
		{
			auto object = std::make_unique<game::MapObject>();
			// The object keeps a pointer to the world's definition, not a copy, so the world has
			// to stay alive for as long as the object is used.
			object->setDataObject(world.mapObject(name));
			return object;
		}
	} // namespace

	TEST(MapObjectTest, NewObjectDefaults)
	{
		game::MapObject object;
		EXPECT_EQ(object.moveSpeed, 1.0f);
		EXPECT_EQ(object.forceMoveSpeed, 0.0f);
		EXPECT_TRUE(object.idleAnimationEnabled);
		EXPECT_TRUE(object.moveAnimationEnabled);
		EXPECT_TRUE(object.awake);
		EXPECT_FALSE(object.useShadow);
		EXPECT_FALSE(object.useBorder);
		EXPECT_EQ(object.getBorderColor(), vessa::Color(0, 0, 0, 255));
		EXPECT_EQ(object.direction, Direction::None);
		EXPECT_EQ(object.pathDirection, Direction::None);
		EXPECT_EQ(object.path, nullptr);
		EXPECT_FALSE(object.isMoving());
		// The interpreter is made by the constructor and points back at its object, so code may
		// use it without binding the object first.
		ASSERT_NE(object.interpreter, nullptr);
		EXPECT_EQ(object.interpreter->owner, &object);
		EXPECT_EQ(object.getClassName(), "tarvos::game::MapObject");
		EXPECT_EQ(object.getTypeName(), "tarvos::game::MapObject");
		EXPECT_EQ(object.getLuaClassName(), "tarvos.game.MapObject");
		EXPECT_EQ(object.getLuaMetatableName(), "tarvos.game.MapObject.__class_metatable");
		object.setId("cook_1");
		EXPECT_EQ(object.getId(), "cook_1");
		// setId writes the public id field, so both ways of reading it agree.
		EXPECT_EQ(object.id, "cook_1");
	}

	TEST(MapObjectTest, SavedMembersFollowTheViewableOnesInFormatOrder)
	{
		game::MapObject object;
		game::Viewable viewable;
		// The inherited names are taken from a live Viewable, so a change there does not break
		// this test. Only the map object's own names are spelled out below, and adding, renaming
		// or moving a saved member has to be matched in that list.
		darray<dstr> expected = memberNames(viewable);
		for (const char* name : {"mapLayer",
		                         "owner",
		                         "id",
		                         "imageBaseName",
		                         "pose",
		                         "expression",
		                         "mapPosition",
		                         "mapPositionLocked",
		                         "direction",
		                         "forceDirection",
		                         "moveSpeed",
		                         "forceMoveSpeed",
		                         "offsetZ",
		                         "jumpMaxHeight",
		                         "progress",
		                         "displayProgress",
		                         "progressOffsetY",
		                         "destructionQueued",
		                         "forceIdleFrameAnimationName",
		                         "forceIdleParticleAnimationName",
		                         "forceMoveFrameAnimationName",
		                         "forceMoveParticleAnimationName",
		                         "idleAnimationEnabled",
		                         "moveAnimationEnabled",
		                         "useShadow",
		                         "useBorder",
		                         "awake",
		                         "borderRed",
		                         "borderGreen",
		                         "borderBlue",
		                         "borderAlpha",
		                         "frameAnimation",
		                         "particleAnimation",
		                         "interpreter",
		                         "path",
		                         "pathDirection",
		                         "variables"})
		{
			expected.add(name);
		}
		EXPECT_EQ(memberNames(object), expected);
	}

	TEST(MapObjectTest, FactoryCreatesItByItsRegisteredName)
	{
		// The factory hands back the base type and the caller owns it. The cast proves that the
		// name leads to a map object and not merely to something serializable.
		std::unique_ptr<strova::Serializable> created(strova::Factory::create("tarvos::game::MapObject"));
		ASSERT_NE(dynamic_cast<game::MapObject*>(created.get()), nullptr);
	}

	TEST(MapObjectTest, BindingCopiesTheDefinitionDefaultsAndStartsTheIdleAnimations)
	{
		DefinitionWorld world;
		data::MapObject* definition = world.mapObject("crate");
		// Each value set here is the opposite of, or differs from, what a new object starts with
		// (facing None, awake, both animations enabled, no shadow, no border), so the checks can
		// pass only if binding copied them.
		definition->direction = Direction::Left;
		definition->awake = false;
		definition->idleAnimationEnabled = false;
		definition->moveAnimationEnabled = false;
		definition->useShadow = true;
		definition->useBorder = true;
		auto crate = objectOf(world, "crate");
		EXPECT_EQ(crate->mapObjectData, definition);
		EXPECT_EQ(crate->viewableData, definition);
		EXPECT_EQ(crate->dataName, "crate");
		EXPECT_EQ(crate->direction, Direction::Left);
		EXPECT_FALSE(crate->awake);
		EXPECT_FALSE(crate->idleAnimationEnabled);
		EXPECT_FALSE(crate->moveAnimationEnabled);
		EXPECT_TRUE(crate->useShadow);
		EXPECT_TRUE(crate->useBorder);

		auto cook = objectOf(world, "cook");
		// The cook's definition names idle animations of both kinds, and binding starts them
		// without any call to update.
		ASSERT_NE(cook->frameAnimation, nullptr);
		EXPECT_EQ(cook->frameAnimation->dataName, "idle");
		EXPECT_EQ(cook->frameAnimation->frameAnimationData, world.frameAnimation("idle"));
		ASSERT_NE(cook->particleAnimation, nullptr);
		EXPECT_EQ(cook->particleAnimation->dataName, "steam");
	}

	TEST(MapObjectTest, ImageNames)
	{
		DefinitionWorld world;
		struct Case
		{
			const char* what;
			std::function<void(game::MapObject&)> setUp;
			dstr image;
			dstr expression;
		};
		// Builds a set-up step that starts an animation and places it at a given time. Name and
		// time are captured by value because the returned function runs after this call has ended.
		auto frameAt = [](const char* name, float time)
		{
			return [=](game::MapObject& object)
			{
				// Starting comes first because it fills frameAnimation; a newly bound crate has
				// none, so there would be nothing to set the time on.
				object.startFrameAnimation(name);
				object.frameAnimation->time = time;
			};
		};
		// Facing suffixes follow the numeric keypad: Down is 2, Right is 6, UpLeft is 7 and Up is
		// 8. The checks also show the precedence: a running frame animation comes first, then the
		// viewable image name, then the base name with a pose or a facing suffix.
		const std::vector<Case> cases = {
		    {"facing down", [](game::MapObject& o) { o.direction = Direction::Down; }, "crate_2", ""},
		    {"no facing", [](game::MapObject&) {}, "crate", ""},
		    {"own base name",
		     [](game::MapObject& o)
		     {
			     // The object's own base name takes the place of the definition's, and the facing
			     // is still added: "box" and Up give "box_8".
			     o.imageBaseName = "box";
			     o.direction = Direction::Up;
		     },
		     "box_8", ""},
		    {"pose replaces the suffix",
		     [](game::MapObject& o)
		     {
			     o.direction = Direction::Down;
			     // The pose is appended as it stands, without a separator, which is why it brings
			     // its own underscore here. Further down the pose "p" gives "cratep".
			     o.pose = "_sit";
		     },
		     "crate_sit", ""},
		    {"forced Neutral turns the suffix off",
		     [](game::MapObject& o)
		     {
			     o.direction = Direction::Down;
			     // Neutral as the forced direction overrides Down with no suffix at all, leaving
			     // the bare base name.
			     o.forceDirection = Direction::Neutral;
		     },
		     "crate", ""},
		    {"forced facing shown",
		     [](game::MapObject& o)
		     {
			     o.direction = Direction::Down;
			     // A forced direction replaces a facing the object already has, so 7 is shown and
			     // not 2. The next row shows the limit: with facing None, forcing Left adds
			     // nothing.
			     o.forceDirection = Direction::UpLeft;
		     },
		     "crate_7", ""},
		    {"facing None with forced Left", [](game::MapObject& o) { o.forceDirection = Direction::Left; }, "crate", ""},
		    {"viewable image name wins",
		     [](game::MapObject& o)
		     {
			     // This name is used whole: neither the facing nor the base name changes it.
			     o.imageName = "crate.png";
			     o.direction = Direction::Down;
		     },
		     "crate.png", ""},
		    {"frame animation with direction",
		     [&](game::MapObject& o)
		     {
			     o.direction = Direction::Right;
			     // The object is a crate, yet the name begins with "cook", because a running
			     // animation brings its own image name. The parts are the name, the facing suffix
			     // and the frame after a dot: "cook_idle", "_6", ".3".
			     frameAt("idle", 0.8f)(o);
		     },
		     "cook_idle_6.3", ""},
		    {"frame animation without direction",
		     [&](game::MapObject& o)
		     {
			     o.direction = Direction::Right;
			     // This animation's definition has no directions, so the facing Right leaves no
			     // trace and the frame follows the name directly.
			     frameAt("wave", 0.25f)(o);
		     },
		     "cook_wave.2", ""},
		    {"frame animation over the viewable image name",
		     [&](game::MapObject& o)
		     {
			     o.imageName = "crate.png";
			     frameAt("wave", 0.0f)(o);
		     },
		     "cook_wave.0", ""},
		    {"frames 0 do not count as running",
		     [&](game::MapObject& o)
		     {
			     o.direction = Direction::Down;
			     o.pose = "_lid";
			     // An animation with no frames has nothing to show, so the name falls back to base
			     // name and pose as if none had been started.
			     frameAt("still", 0.5f)(o);
		     },
		     "crate_lid", ""},
		    {"expression with pose",
		     [](game::MapObject& o)
		     {
			     o.pose = "p";
			     // The expression image is the object's image name, a hyphen and the expression:
			     // "cratep" and "e" give "cratep-e". The facing does not matter, since the pose
			     // has taken its place.
			     o.expression = "e";
			     o.direction = Direction::Down;
		     },
		     "cratep", "cratep-e"},
		    {"expression without pose",
		     [](game::MapObject& o)
		     {
			     // Without a pose or a running animation there is no expression image, and the
			     // result is empty.
			     o.expression = "e";
			     o.direction = Direction::Down;
		     },
		     "crate_2", ""},
		    {"expression with pose under a viewable image name",
		     [](game::MapObject& o)
		     {
			     o.pose = "p";
			     o.expression = "e";
			     // The viewable image name also switches the expression off, even though a pose is
			     // set.
			     o.imageName = "crate.png";
		     },
		     "crate.png", ""},
		    {"expression of a frame animation follows the suffix",
		     [&](game::MapObject& o)
		     {
			     // With an animation no pose is needed. The expression goes in after the
			     // animation's name and before the suffix: "cook_idle", "-e", "_6", ".3".
			     o.expression = "e";
			     o.direction = Direction::Right;
			     frameAt("idle", 0.8f)(o);
		     },
		     "cook_idle_6.3", "cook_idle-e_6.3"},
		    {"expression of a frame animation without direction",
		     [&](game::MapObject& o)
		     {
			     o.expression = "e";
			     o.direction = Direction::Right;
			     frameAt("wave", 0.25f)(o);
		     },
		     "cook_wave.2", "cook_wave-e.2"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.what);
			// A new object for each row keeps what one set-up changed from reaching the next.
			auto object = objectOf(world, "crate");
			c.setUp(*object);
			EXPECT_EQ(object->getImageName(), c.image);
			EXPECT_EQ(object->getExpressionImageName(), c.expression);
		}
	}

	TEST(MapObjectTest, PoseAndExpressionFallBackToTheDefinition)
	{
		DefinitionWorld world;
		world.mapObject("crate")->pose = "_closed";
		world.mapObject("crate")->expression = "dusty";
		auto crate = objectOf(world, "crate");
		crate->direction = Direction::Down;
		EXPECT_EQ(crate->getCurrentPose(), "_closed");
		// Down would have given "crate_2"; a pose from the definition replaces the suffix just as
		// the object's own does.
		EXPECT_EQ(crate->getImageName(), "crate_closed");
		EXPECT_EQ(crate->getExpressionImageName(), "crate_closed-dusty");
		crate->pose = "_open";
		EXPECT_EQ(crate->getImageName(), "crate_open");
		// Empty is what the definition names.
		world.mapObject("crate")->imageBaseName = "";
		// The definition was changed after binding and the result follows at once, so the base
		// name is read from the definition and not copied when the object is bound.
		EXPECT_EQ(crate->getImageName(), "_open");
	}

	TEST(MapObjectTest, ZOrderCenterAndMapBoxes)
	{
		DefinitionWorld world;
		auto cook = objectOf(world, "cook");
		cook->positionCenter = mvec2(12.0f, 300.9f);
		cook->offsetZ = -5;
		// The order comes from y less offsetZ, cut to a whole number: 300.9 + 5 = 305.9 gives 305.
		// A negative offset therefore raises the order, and x plays no part.
		EXPECT_EQ(cook->getZOrder(), 305);

		struct Case
		{
			const char* definition;
			Position2 position;
			Position2 topLeft;
			Position2 center;
		};
		// The map position is the middle of the box's bottom edge. For the 31 x 21 crate at (100,
		// 200) the left is 100 - 31 / 2 = 85, the top 200 - 21 = 179 and the centre's y 200 - 21 /
		// 2 = 190. The second row shows that only the size is halved, so negative positions round
		// no differently: -7 - 15 = -22.
		const Case cases[] = {
		    {"crate", Position2(100, 200), Position2(85, 179), Position2(100, 190)},
		    {"crate", Position2(-7, -3), Position2(-22, -24), Position2(-7, -13)},
		    {"cook", Position2(10, 60), Position2(-10, 0), Position2(10, 30)},
		};
		for (const Case& c : cases)
		{
			auto object = objectOf(world, c.definition);
			object->setMapPosition(c.position);
			// Setting the map position moves the exact position along with it, so the two start
			// equal.
			EXPECT_EQ(object->positionCenter, mvec2((float)c.position.x, (float)c.position.y));
			EXPECT_EQ(object->getMapPositionTopLeft(), c.topLeft) << c.definition;
			EXPECT_EQ(object->getMapPositionCenter(), c.center) << c.definition;
		}

		// Half the shown height, whole, less half the map height: (int)(41 x 0.5) - 21 / 2.
		auto crate = objectOf(world, "crate");
		crate->setHeight(41.0f);
		EXPECT_EQ(crate->getCenterY(), 10.0f);
		EXPECT_EQ(crate->getMapSize(), Position2(31, 21));
		// An image lower than the map box gives a negative result: (int)(9 x 0.5) is 4, and 4 - 10
		// = -6.
		crate->setHeight(9.0f);
		EXPECT_EQ(crate->getCenterY(), -6.0f);
	}

	TEST(MapObjectTest, OwnerChainRules)
	{
		DefinitionWorld world;
		game::MapObject top;
		game::MapObject middle;
		game::MapObject bottom;
		// The chain runs from bottom through middle to top, so each rule can be tested one and two
		// steps away.
		middle.owner = &top;
		bottom.owner = &middle;
		for (game::MapObject* object : {&top, &middle, &bottom})
		{
			// Hover and selection are asked through the map, so all three objects need one for the
			// checks further down.
			object->_setMap(world.map());
		}

		// Awake: the topmost owner alone decides.
		top.awake = false;
		bottom.awake = true;
		EXPECT_FALSE(bottom.isAwake());
		top.awake = true;
		// The middle object's own flag is skipped, even when the middle object itself is asked,
		// because it has an owner above it.
		middle.awake = false;
		EXPECT_TRUE(bottom.isAwake());
		EXPECT_TRUE(middle.isAwake());

		// Visible: every step of the chain.
		middle.visible = false;
		// Hiding works downwards only: the object below the hidden one disappears, while its owner
		// stays visible.
		EXPECT_FALSE(bottom.isVisible());
		EXPECT_TRUE(top.isVisible());
		middle.visible = true;
		top.visible = false;
		EXPECT_FALSE(bottom.isVisible());
		top.visible = true;
		EXPECT_TRUE(bottom.isVisible());

		// Hover and selection: one level up only.
		DefinitionWorld::hovered = &top;
		EXPECT_TRUE(top.isHovered());
		EXPECT_TRUE(middle.isHovered());
		// The hovered object is two steps up from here, which is too far; only the direct owner is
		// compared.
		EXPECT_FALSE(bottom.isHovered());
		DefinitionWorld::hovered = &middle;
		EXPECT_TRUE(bottom.isHovered());
		EXPECT_FALSE(middle.isHovered());
		// With an owner only the owner counts, not the object itself.
		DefinitionWorld::selected = &bottom;
		EXPECT_FALSE(bottom.isSelected());
		EXPECT_FALSE(middle.isSelected());
		DefinitionWorld::selected = &middle;
		EXPECT_TRUE(bottom.isSelected());
		EXPECT_FALSE(middle.isSelected());
		DefinitionWorld::selected = &top;
		EXPECT_TRUE(top.isSelected());
		EXPECT_TRUE(middle.isSelected());

		// The question goes to the owner of the object's map: on no map nothing is hovered or selected.
		game::MapObject loose;
		DefinitionWorld::hovered = &loose;
		DefinitionWorld::selected = &loose;
		EXPECT_FALSE(loose.isHovered());
		EXPECT_FALSE(loose.isSelected());
		loose._setMap(world.map());
		EXPECT_TRUE(loose.isHovered());
		EXPECT_TRUE(loose.isSelected());
	}

	TEST(MapObjectTest, OwnerChainThatLoopsEnds)
	{
		game::MapObject first;
		game::MapObject second;
		// Each object owns the other, so a walk that only looked for an object without an owner
		// would never end.
		first.owner = &second;
		second.owner = &first;
		second.awake = false;
		// The walk stops at the first object met again and takes its flag.
		EXPECT_TRUE(first.isAwake());
		// Starting from second, the walk goes to first and comes back to second, whose own false
		// decides. Starting from first it comes back to first, whose flag is true.
		EXPECT_FALSE(second.isAwake());
		EXPECT_TRUE(first.isVisible());
		second.visible = false;
		// Visibility needs every object met on the way, so one hidden member hides both objects of
		// the loop.
		EXPECT_FALSE(first.isVisible());
		EXPECT_FALSE(second.isVisible());
		game::MapObject self;
		// The shortest loop: the object meets itself at the first step, and its own flags decide.
		self.owner = &self;
		self.awake = false;
		EXPECT_FALSE(self.isAwake());
		EXPECT_TRUE(self.isVisible());
	}

	TEST(MapObjectTest, VariablesByName)
	{
		game::MapObject object;
		object.id = "obj";
		auto* first = new Variable("x", Variable::Type::Int);
		first->setInt(4);
		// From here the object owns the variable and would delete it in its destructor, unless it
		// is removed first.
		object.addVariable(first);
		EXPECT_EQ(object.getVariable("x"), first);
		EXPECT_EQ(object.getVariable("y"), nullptr);

		// This one can live on the stack because a refused variable is not taken over. Were it
		// kept, the object would delete something that was never allocated with new.
		Variable second("x", Variable::Type::Int);
		const std::string exists = support::thrownMessage<vessaui::_ObjectExistsException>([&] { object.addVariable(&second); });
		// The whole text is compared, including the bracketed prefix, the variable's name and the
		// object's id, so a change in wording shows up here.
		EXPECT_EQ(exists, "[GameMapObject:777] Variable already exists: x in obj");
		EXPECT_EQ(object.variables.size(), 1);
		EXPECT_EQ(object.getVariable("x"), first);
		EXPECT_EQ(object.getVariable("x")->valueInt, 4);

		Variable stranger("y", Variable::Type::Int);
		// Removing a variable the object does not hold throws and leaves the array as it was.
		const std::string missing = support::thrownMessage<vessaui::_ObjectNotExistsException>([&] { object.removeVariable(&stranger); });
		EXPECT_EQ(missing, "[GameMapObject:788] Variable doesn't exist: y in obj");
		EXPECT_EQ(object.variables.size(), 1);

		object.removeVariable(first);
		EXPECT_EQ(object.variables.size(), 0);
		EXPECT_EQ(object.getVariable("x"), nullptr);
		// Handed back: the caller owns it again.
		delete first;
	}

	TEST(MapObjectTest, VariableIndexIsRebuiltInArrayOrder)
	{
		game::MapObject object;
		auto* early = new Variable("count", Variable::Type::Int);
		auto* late = new Variable("count", Variable::Type::Float);
		auto* other = new Variable("name", Variable::Type::String);
		// Writing the array directly goes round addVariable, so lookup by name does not know these
		// entries until _updateReferences has run. The object still owns all three.
		object.variables = {early, other, late};
		EXPECT_EQ(object.getVariable("count"), nullptr);
		object._updateReferences();
		// Where two entries share a name, the later one in the array wins: late stands behind
		// early, and the index returns it.
		EXPECT_EQ(object.getVariable("count"), late);
		EXPECT_EQ(object.getVariable("name"), other);
	}

	namespace
	{
		// The probes write to this list from their destructors without checking it, so it has to
		// point at a live vector whenever a probe is destroyed.
		std::vector<std::string>* destroyed = nullptr;

		class ProbeFrames : public game::FrameAnimation
		{
		public:
			~ProbeFrames() override { destroyed->push_back("frame animation"); }
		};

		class ProbeParticles : public game::ParticleAnimation
		{
		public:
			~ProbeParticles() override { destroyed->push_back("particle animation"); }
		};

		class ProbeInterpreter : public Interpreter
		{
		public:
			~ProbeInterpreter() override { destroyed->push_back("interpreter"); }
		};

		class ProbePath : public ludra::pather::Path
		{
		public:
			~ProbePath() override { destroyed->push_back("path"); }
		};

		class ProbeVariable : public Variable
		{
		public:
			explicit ProbeVariable(const dstr& name) : Variable(name, Variable::Type::Int) {}
			// The name can still be read here, because the base class part of the variable is
			// destroyed only after this body has run.
			~ProbeVariable() override { destroyed->push_back("variable " + std::string(this->name)); }
		};

		class ProbeAnimator : public vantor::animator::X
		{
		public:
			~ProbeAnimator() override { destroyed->push_back("animator"); }
		};
	} // namespace

	TEST(MapObjectTest, DestroysWhatItOwnsInOrder)
	{
		std::vector<std::string> order;
		destroyed = &order;
		{
			auto* object = new game::MapObject();
			// The constructor's own interpreter is deleted before its place is taken; overwriting
			// the pointer alone would leak it.
			delete object->interpreter;
			object->interpreter = new ProbeInterpreter();
			object->frameAnimation = new ProbeFrames();
			object->particleAnimation = new ProbeParticles();
			object->path = new ProbePath();
			// "b" goes in before "a" so that the result tells array order apart from order by
			// name.
			object->addVariable(new ProbeVariable("b"));
			object->addVariable(new ProbeVariable("a"));
			object->animators.add(new ProbeAnimator());
			// Deleted by hand, so that all the destructors have written their entries before the
			// list is compared.
			delete object;
		}
		destroyed = nullptr;
		EXPECT_EQ(order, (std::vector<std::string>{"frame animation", "particle animation", "interpreter", "path", "variable b",
		                                           "variable a", "animator"}));
	}

	TEST(MapObjectTest, ResolvingFindsTheDefinitionAgainWithoutDrawing)
	{
		DefinitionWorld world;
		game::MapObject object;
		object.dataName = "crate";
		object._resolveDataObject();
		EXPECT_EQ(object.mapObjectData, world.mapObject("crate"));
		EXPECT_EQ(object.viewableData, world.mapObject("crate"));
		EXPECT_EQ(object.data, world.mapObject("crate"));
		// No idle animation is started by resolving: that is binding's work.
		EXPECT_EQ(object.frameAnimation, nullptr);

		object.dataName = "nothing";
		object._resolveDataObject();
		// A name that leads nowhere clears all three pointers, so nothing is left pointing at the
		// crate definition found before.
		EXPECT_EQ(object.mapObjectData, nullptr);
		EXPECT_EQ(object.viewableData, nullptr);
		EXPECT_EQ(object.data, nullptr);
		// Interactables are looked up under their own type key only.
		object.dataName = "door";
		object._resolveDataObject();
		EXPECT_EQ(object.mapObjectData, nullptr);
	}

	TEST(MapObjectTest, AnimationWhoseDefinitionIsGoneAfterLoadingIsReplacedByTheIdleOne)
	{
		DefinitionWorld world;
		support::LogCapture log;
		game::MapObject object;
		object.dataName = "cook";
		// Set up as a load leaves it: the animation has a name and a time but no definition yet,
		// and the definitions no longer know the name.
		object.frameAnimation = new game::FrameAnimation();
		object.frameAnimation->dataName = "dance";
		object.frameAnimation->time = 0.4f;
		object.particleAnimation = new game::ParticleAnimation();
		object.particleAnimation->dataName = "sparks";
		// Resolving looks up the object's definition and those of its running animations. One that
		// cannot be found is logged and exchanged for the idle animation of the same kind, frame
		// animation first.
		object._resolveDataObject();
		ASSERT_NE(object.frameAnimation, nullptr);
		EXPECT_EQ(object.frameAnimation->dataName, "idle");
		EXPECT_EQ(object.frameAnimation->frameAnimationData, world.frameAnimation("idle"));
		ASSERT_NE(object.particleAnimation, nullptr);
		EXPECT_EQ(object.particleAnimation->dataName, "steam");
		EXPECT_EQ(log.lines("tarvos"),
		          (std::vector<dstr>{"WARNING: Animation 'dance' does not exist!", "WARNING: Animation 'sparks' does not exist!"}));

		// Without an idle animation of its kind none runs.
		game::MapObject crate;
		crate.dataName = "crate";
		crate.frameAnimation = new game::FrameAnimation();
		crate.frameAnimation->dataName = "dance";
		crate._resolveDataObject();
		EXPECT_EQ(crate.frameAnimation, nullptr);
		// A later update does not bring the missing animation back either.
		crate.update(1.0f);
		EXPECT_EQ(crate.frameAnimation, nullptr);
	}

	TEST(MapObjectTest, WalkingAnimatingObjectGoesOnAfterASaveAndALoad)
	{
		DefinitionWorld world;
		auto cook = objectOf(world, "cook");
		cook->id = "cook_1";
		cook->setMapPosition(Position2(0, 0));
		// The last argument is held in pathDirection while the object faces the way it walks. That
		// is why the loaded object below has the direction Right and the path direction Left.
		cook->movePath({Position2(100, 0), Position2(100, 50)}, Direction::Left);
		cook->advance(0.2f);
		cook->update(0.2f);
		auto* counter = new Variable("served", Variable::Type::Int);
		counter->setInt(3);
		cook->addVariable(counter);
		cook->animateOffsetZ(0.0f, 10.0f, 1.0f, vessaui::Animator::AnimationFunction::Linear, 0.0f, 2.0f, 0.0f);
		cook->update(0.0f);
		auto* script = new SequenceScript(false);
		script->setRawScript("return { function() end, function() end }");
		cook->interpreter->addScript(script);
		// Position and waiting time are written by hand, so no Lua has to run; this test is only
		// about whether they come back from the stream.
		script->index = 1;
		cook->interpreter->waitingTime = 0.75f;

		dorvik::Stream stream;
		ASSERT_TRUE(strova::serialize(stream, cook.get()));
		// Reading goes on from the stream's current position, which writing has left at the end.
		stream.rewind();
		strova::Serializable* read = nullptr;
		ASSERT_TRUE(strova::deserialize(stream, read));
		std::unique_ptr<game::MapObject> loaded(dynamic_cast<game::MapObject*>(read));
		ASSERT_NE(loaded, nullptr);
		// mapObjectData is not among the saved members, so this call has to follow every load
		// before the definition can be used.
		loaded->_resolveDataObject();

		EXPECT_EQ(loaded->id, "cook_1");
		EXPECT_EQ(loaded->mapObjectData, world.mapObject("cook"));
		EXPECT_EQ(loaded->positionCenter, cook->positionCenter);
		EXPECT_EQ(loaded->direction, Direction::Right);
		EXPECT_EQ(loaded->pathDirection, Direction::Left);
		ASSERT_NE(loaded->path, nullptr);
		// Both positions are still ahead, since 0.2 seconds of walking did not reach the first
		// one.
		ASSERT_EQ(loaded->path->positions.size(), 2);
		EXPECT_EQ(*loaded->path->positions[0], Position2(100, 0));
		EXPECT_EQ(*loaded->path->positions[1], Position2(100, 50));
		ASSERT_NE(loaded->frameAnimation, nullptr);
		EXPECT_EQ(loaded->frameAnimation->dataName, "walk");
		EXPECT_EQ(loaded->frameAnimation->frameAnimationData, world.frameAnimation("walk"));
		EXPECT_EQ(loaded->frameAnimation->time, cook->frameAnimation->time);
		EXPECT_EQ(loaded->frameAnimation->currentLoop, cook->frameAnimation->currentLoop);
		ASSERT_NE(loaded->particleAnimation, nullptr);
		EXPECT_EQ(loaded->particleAnimation->dataName, "dust");
		ASSERT_NE(loaded->getVariable("served"), nullptr);
		EXPECT_EQ(loaded->getVariable("served")->valueInt, 3);
		ASSERT_NE(loaded->interpreter, nullptr);
		// The owner has to be the loaded object; the original is still alive here, and a link to
		// it would go unnoticed without this check.
		EXPECT_EQ(loaded->interpreter->owner, loaded.get());
		ASSERT_EQ(loaded->interpreter->scripts.size(), 1);
		EXPECT_EQ(loaded->interpreter->scripts[0]->index, 1);
		EXPECT_EQ(loaded->interpreter->waitingTime, 0.75f);
		ASSERT_EQ(loaded->animators.size(), 1);
		// An animator has two base classes with a getClassName each. The cast chooses which one
		// answers: the short name from the animator side, the full registered name from the
		// serializable side.
		EXPECT_EQ(static_cast<vessaui::Animator*>(loaded->animators[0])->getClassName(), "OffsetZ");
		EXPECT_EQ(static_cast<strova::Serializable*>(loaded->animators[0])->getClassName(), "tarvos::animator::OffsetZ");

		// Both go on alike.
		for (game::MapObject* object : {cook.get(), loaded.get()})
		{
			object->advance(0.5f);
			object->update(0.5f);
		}
		// The floats can be compared exactly because both objects start from equal state and take
		// the same steps in the same order.
		EXPECT_EQ(loaded->positionCenter, cook->positionCenter);
		EXPECT_EQ(loaded->mapPosition, cook->mapPosition);
		EXPECT_EQ(loaded->offsetZ, cook->offsetZ);
		EXPECT_EQ(loaded->getImageName(), cook->getImageName());
		EXPECT_EQ(loaded->frameAnimation->time, cook->frameAnimation->time);
	}

	TEST(MapObjectTest, NullEntriesOfADamagedSaveAreDroppedAndARepeatedEntryIsRefused)
	{
		game::MapObject saved;
		auto* count = new Variable("count", Variable::Type::Int);
		auto* first = new Position2(5, 0);
		auto* second = new Position2(5, 5);
		// As a damaged file would hold them; put right below before this object goes.
		saved.variables = {nullptr, count, nullptr};
		// The null sits between two good positions, so dropping it must also close the gap and
		// keep the order.
		saved.path = new ludra::pather::Path(Position2(0, 0), Position2(5, 5), {first, nullptr, second});
		dorvik::Stream stream;
		ASSERT_TRUE(strova::serialize(stream, &saved));

		stream.rewind();
		strova::Serializable* read = nullptr;
		ASSERT_TRUE(strova::deserialize(stream, read));
		std::unique_ptr<game::MapObject> loaded(dynamic_cast<game::MapObject*>(read));
		ASSERT_NE(loaded, nullptr);
		// Loading alone keeps the null entries; the count falls from three to one only when the
		// object is resolved.
		ASSERT_EQ(loaded->variables.size(), 3);
		loaded->_resolveDataObject();
		ASSERT_EQ(loaded->variables.size(), 1);
		EXPECT_EQ(loaded->getVariable("count"), loaded->variables[0]);
		ASSERT_NE(loaded->path, nullptr);
		ASSERT_EQ(loaded->path->positions.size(), 2);
		EXPECT_EQ(*loaded->path->positions[0], Position2(5, 0));
		EXPECT_EQ(*loaded->path->positions[1], Position2(5, 5));
		// One second is enough to walk the whole path, from (0, 0) by (5, 0) to (5, 5), which
		// shows the repaired path can be used to its end.
		loaded->advance(1.0f);
		EXPECT_EQ(loaded->mapPosition, Position2(5, 5));

		// Deleted straight after loading as well, without being resolved.
		stream.rewind();
		read = nullptr;
		ASSERT_TRUE(strova::deserialize(stream, read));
		// The null entries are still in both arrays here, so the destructors have to cope with
		// them.
		delete read;

		// The object owns its variables and its path its positions: one at two places would be deleted twice.
		const struct
		{
			const char* label;
			std::function<void()> damage;
			const char* error;
		} repeated[] = {
		    {"a variable", [&] { saved.variables = {count, count}; }, "is owned twice: 'variables' cannot own it too"},
		    {"a position", [&] { saved.path->positions = {first, second, first}; }, "is owned twice: 'positions' cannot own it too"},
		};
		for (const auto& c : repeated)
		{
			SCOPED_TRACE(c.label);
			// Both arrays are put right before each row, so that only the damage of that row is in
			// the stream. Without this the second row would still hold the repeated variable.
			saved.variables = {count};
			saved.path->positions = {first, second};
			c.damage();
			dorvik::Stream damaged;
			// Writing a repeated entry succeeds; it is refused when it is read.
			ASSERT_TRUE(strova::serialize(damaged, &saved));
			damaged.rewind();
			strova::Serializable* refused = nullptr;
			try
			{
				strova::deserialize(damaged, refused);
				// Reached only if deserialize returns instead of throwing, which would mean the
				// repeated entry had been accepted.
				ADD_FAILURE() << "no exception";
			}
			catch (const dorvik::_Exception& e)
			{
				EXPECT_NE(std::string(e.getMessage()).find(c.error), std::string::npos) << e.getMessage();
			}
			// After the refusal the caller's pointer is still null, so there is no half-read
			// object to delete.
			EXPECT_EQ(refused, nullptr);
		}
		// The last row left first in the path twice. With each entry listed once again, the
		// destructor of saved deletes it once.
		saved.variables = {count};
		saved.path->positions = {first, second};
	}

	namespace
	{
		// A Lua state with the interpreter's classes and the environment its actions run in.
		class MapObjectScriptTest : public ActionsTest
		{
		};
	} // namespace

	TEST_F(MapObjectScriptTest, LoadedObjectsInterpreterGoesOnWithTheNextAction)
	{
		game::MapObject cook;
		cook.id = "cook_2";
		cook.interpreter->addScript(scriptOf({"log('first')", "tarvos.actions.startWaiting(1)", "log('second')", "log('third')"}));
		// Runs until the wait begins, so "first" is logged and the two later actions are still to
		// come when the object is saved.
		ASSERT_TRUE(cook.interpreter->executeImmediately());
		ASSERT_EQ(calls(), "first");

		dorvik::Stream stream;
		ASSERT_TRUE(strova::serialize(stream, &cook));
		stream.rewind();
		strova::Serializable* read = nullptr;
		ASSERT_TRUE(strova::deserialize(stream, read));
		std::unique_ptr<game::MapObject> loaded(dynamic_cast<game::MapObject*>(read));
		ASSERT_NE(loaded, nullptr);
		EXPECT_EQ(loaded->interpreter->owner, loaded.get());
		// The text finds the id through the interpreter's owner, so this also shows that the link
		// leads to the loaded object.
		EXPECT_NE(std::string(loaded->interpreter->toString()).find("self-ID: 'cook_2'"), std::string::npos);
		// The wait is one second: after 0.5 it still holds and nothing runs. Another 0.6 makes
		// 1.1, so the remaining actions run, and "first" is not logged again because the script
		// goes on where it was saved.
		EXPECT_FALSE(loaded->interpreter->advance(0.5f));
		EXPECT_EQ(calls(), "first");
		EXPECT_TRUE(loaded->interpreter->advance(0.6f));
		EXPECT_EQ(calls(), "first,second,third");
	}

	// An object asks its map for its definition; on no map, or on a map that knows no better, the data
	// manager answers.
	TEST(MapObjectDefinitionTest, TheObjectsMapAnswersElseTheDataManager)
	{
		DataManager manager("data", "database");
		auto* managed = new data::MapObject();
		managed->name = "crate";
		manager.mapObjects.add(managed);
		// The definition is named and added before the index is built, so that it can be found by
		// name.
		manager.indexMapObjects();
		// The global pointer is kept aside because the manager put in its place is a local of this
		// test and must not be left behind.
		DataManager* const saved = dataManager;
		dataManager = &manager;
		class OwnMap : public game::Map
		{
		public:
			// Mutable because the lookup is const but has to return a pointer through which the
			// definition can be changed.
			mutable data::MapObject own;
			data::MapObject* findMapObjectData(const dstr& typeKey, const dstr& name) const override
			{
				return (typeKey == DataManager::typeMapObject && name == "crate") ? &this->own : nullptr;
			}
		} ownMap;
		game::Map plainMap;

		game::MapObject object;
		object.dataName = "crate";
		object._resolveDataObject();
		EXPECT_EQ(object.mapObjectData, managed);
		object._setMap(&ownMap);
		object._resolveDataObject();
		// The manager also knows a "crate", so this shows the map is asked first. The change takes
		// effect with the next resolve.
		EXPECT_EQ(object.mapObjectData, &ownMap.own);
		object._setMap(&plainMap);
		object._resolveDataObject();
		// A plain map has no definition of its own to offer, so the answer is the manager's again,
		// the same as on no map.
		EXPECT_EQ(object.mapObjectData, managed);
		object._setMap(nullptr);
		// The checks above are all EXPECT, which do not leave the test when they fail, so this
		// line is still reached after a failed check.
		dataManager = saved;
	}
} // namespace tarvos::test
