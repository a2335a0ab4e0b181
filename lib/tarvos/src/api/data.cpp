/*
 * Binds the definition classes to Lua as a tree: Viewable and Animation sit below Base, MapObject
 * below Viewable, Interactable below MapObject, and the frame and particle animations below
 * Animation. Each property table pairs a key with a lambda that pushes one field of the receiver,
 * and each setter is null. A read starts at the object's class and climbs until a table holds the
 * key: "base_scale" on an Interactable misses in MapObject and is answered by Viewable. The
 * _registerLuaMethods functions build the tree by naming the superclass.
 */
#include <iterator>

#include "api/MapValues.h"
#include "bindra/Rows.h"
#include "tarvos/data/Animation.h"
#include "tarvos/data/Base.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/data/Viewable.h"

// The read-only Lua classes of the definitions: each class answers its own keys and hands every other
// key to its superclass's "__index"; "tarvos.data.Base" ends the chain with the property error.
namespace tarvos::data::api
{
	namespace
	{
		// Base::getLuaClassName() returns this same text and Base::getLuaMetatableName() begins
		// with it, so a rename has to touch all three. The constants also serve as superclass
		// names in the registrations below, where their value is passed, while a class's own name
		// goes in by address.
		const char* const baseClass = "tarvos.data.Base";
		const char* const viewableClass = "tarvos.data.Viewable";
		const char* const mapObjectClass = "tarvos.data.MapObject";
		const char* const interactableClass = "tarvos.data.Interactable";
		const char* const animationClass = "tarvos.data.Animation";
		const char* const frameAnimationClass = "tarvos.data.FrameAnimation";
		const char* const particleAnimationClass = "tarvos.data.ParticleAnimation";

		// Templates here, because this file binds several classes: T fixes what c.receiver()
		// points to, so a lambda in the table of one class can't be put into the table of another.
		template <class T> using M = bindra::Method<T>;
		template <class T> using C = bindra::Call<M<T>>;
		template <class T> using P = bindra::PropertyRow<M<T>>;

		// The one key that all definitions share; it is found last, after the tables of the
		// derived classes have missed.
		constexpr P<Base> baseProperties[] = {
		    {"name", [](C<Base>& c) { c.pushString(c.receiver()->name); }, nullptr},
		};

		// The end of the chain. __index searches its table directly instead of using
		// readPropertyOrPassOn(), so an unknown key stops here and doesn't travel to the
		// superclass given at registration. __tostring joins class name and definition name: a
		// Base called door prints as <tarvos.data.Base 'door'>.
		constexpr bindra::Row<M<Base>> baseRows[] = {
		    {"__index", "s", nullptr,
		     [](C<Base>& c)
		     {
			     const dstr key = c.string(1);
			     const P<Base>* property = bindra::detail::findProperty(baseProperties, key);
			     if (property == nullptr)
			     {
				     // Must not return: the next statement reads through the property pointer,
				     // which is null in this case.
				     c.propertyNotFound(key);
			     }
			     property->read(c);
		     },
		     bindra::RowLookup},
		    // Definitions are read-only; without this the base kind's handler would answer a missing superclass.
		    {"__newindex", "s?", nullptr, [](C<Base>& c) { c.propertyNotFound(c.string(1)); }, bindra::RowLookup},
		    {"__tostring", "", nullptr,
		     [](C<Base>& c)
		     { c.pushString(dorvik::format("<%s '%s'>", c.receiver()->getLuaClassName().c_str(), c.receiver()->name.c_str())); }},
		};

		// The Lua keys are spelled separately from the C++ fields. Viewable::getVariables() lists
		// the same fields for strova, so a new field that both scripts and stored data should see
		// has to be added in both places.
		constexpr P<Viewable> viewableProperties[] = {
		    {"image_name", [](C<Viewable>& c) { c.pushString(c.receiver()->imageName); }, nullptr},
		    {"offset", [](C<Viewable>& c) { c.pushVector(c.receiver()->offset); }, nullptr},
		    {"base_scale", [](C<Viewable>& c) { c.pushNumber(c.receiver()->baseScale); }, nullptr},
		};

		// Only reads have a row. Nothing in this class takes a write; the refusal is written once,
		// in the rows of Base.
		constexpr bindra::Row<M<Viewable>> viewableRows[] = {
		    {"__index", "s", nullptr, [](C<Viewable>& c) { bindra::readPropertyOrPassOn(c, viewableProperties); }, bindra::RowLookup},
		};

		// Most fields go out as plain strings, numbers or bools. "size" uses pushPosition(),
		// unlike "offset" of Viewable, which is pushed as a vector, and "direction" goes out as
		// the number of its enumeration value.
		constexpr P<MapObject> mapObjectProperties[] = {
		    {"image_base_name", [](C<MapObject>& c) { c.pushString(c.receiver()->imageBaseName); }, nullptr},
		    {"pose", [](C<MapObject>& c) { c.pushString(c.receiver()->pose); }, nullptr},
		    {"expression", [](C<MapObject>& c) { c.pushString(c.receiver()->expression); }, nullptr},
		    {"size", [](C<MapObject>& c) { tarvos::api::pushPosition(c, c.receiver()->size); }, nullptr},
		    {"direction", [](C<MapObject>& c) { c.pushNumber(c.receiver()->direction.value); }, nullptr},
		    {"move_speed", [](C<MapObject>& c) { c.pushNumber(c.receiver()->moveSpeed); }, nullptr},
		    {"supported_dir_8", [](C<MapObject>& c) { c.pushBool(c.receiver()->supportedDir8); }, nullptr},
		    {"offset_z", [](C<MapObject>& c) { c.pushNumber(c.receiver()->offsetZ); }, nullptr},
		    {"idle_animation_enabled", [](C<MapObject>& c) { c.pushBool(c.receiver()->idleAnimationEnabled); }, nullptr},
		    {"move_animation_enabled", [](C<MapObject>& c) { c.pushBool(c.receiver()->moveAnimationEnabled); }, nullptr},
		    {"idle_frame_animation_name", [](C<MapObject>& c) { c.pushString(c.receiver()->idleFrameAnimationName); }, nullptr},
		    {"idle_particle_animation_name", [](C<MapObject>& c) { c.pushString(c.receiver()->idleParticleAnimationName); }, nullptr},
		    {"move_frame_animation_name", [](C<MapObject>& c) { c.pushString(c.receiver()->moveFrameAnimationName); }, nullptr},
		    {"move_particle_animation_name", [](C<MapObject>& c) { c.pushString(c.receiver()->moveParticleAnimationName); }, nullptr},
		    {"use_border", [](C<MapObject>& c) { c.pushBool(c.receiver()->useBorder); }, nullptr},
		    {"use_shadow", [](C<MapObject>& c) { c.pushBool(c.receiver()->useShadow); }, nullptr},
		    {"awake", [](C<MapObject>& c) { c.pushBool(c.receiver()->awake); }, nullptr},
		};

		// The own table is searched before the superclass is asked, so a key added here would hide
		// a key of the same name in Viewable or Base.
		constexpr bindra::Row<M<MapObject>> mapObjectRows[] = {
		    {"__index", "s", nullptr, [](C<MapObject>& c) { bindra::readPropertyOrPassOn(c, mapObjectProperties); }, bindra::RowLookup},
		};

		// The numbers go out as they are stored; the minimum and maximum delays are neither
		// compared nor put in order here.
		constexpr P<Animation> animationProperties[] = {
		    {"duration", [](C<Animation>& c) { c.pushNumber(c.receiver()->duration); }, nullptr},
		    {"min_delay", [](C<Animation>& c) { c.pushNumber(c.receiver()->minDelay); }, nullptr},
		    {"max_delay", [](C<Animation>& c) { c.pushNumber(c.receiver()->maxDelay); }, nullptr},
		    {"min_loop_delay", [](C<Animation>& c) { c.pushNumber(c.receiver()->minLoopDelay); }, nullptr},
		    {"max_loop_delay", [](C<Animation>& c) { c.pushNumber(c.receiver()->maxLoopDelay); }, nullptr},
		    {"speed_variance", [](C<Animation>& c) { c.pushNumber(c.receiver()->speedVariance); }, nullptr},
		    {"start_variance", [](C<Animation>& c) { c.pushNumber(c.receiver()->startVariance); }, nullptr},
		    {"loops", [](C<Animation>& c) { c.pushNumber(c.receiver()->loops); }, nullptr},
		};

		// What isn't a timing or loop key climbs straight to Base, since Animation isn't a
		// Viewable: "offset" or "base_scale" on an animation ends in the property error.
		constexpr bindra::Row<M<Animation>> animationRows[] = {
		    {"__index", "s", nullptr, [](C<Animation>& c) { bindra::readPropertyOrPassOn(c, animationProperties); }, bindra::RowLookup},
		};

		// "image_base_name" exists in MapObject as well. The two never meet, because the classes
		// lie on separate branches of the tree.
		constexpr P<FrameAnimation> frameAnimationProperties[] = {
		    {"image_base_name", [](C<FrameAnimation>& c) { c.pushString(c.receiver()->imageBaseName); }, nullptr},
		    {"frames", [](C<FrameAnimation>& c) { c.pushNumber(c.receiver()->frames); }, nullptr},
		    {"use_direction", [](C<FrameAnimation>& c) { c.pushBool(c.receiver()->useDirection); }, nullptr},
		    {"reset_frames_on_loop", [](C<FrameAnimation>& c) { c.pushBool(c.receiver()->resetFramesOnLoop); }, nullptr},
		};

		// A miss climbs one step for "duration" and two for "name".
		constexpr bindra::Row<M<FrameAnimation>> frameAnimationRows[] = {
		    {"__index", "s", nullptr, [](C<FrameAnimation>& c) { bindra::readPropertyOrPassOn(c, frameAnimationProperties); },
		     bindra::RowLookup},
		};

		// The particle file is all this class adds; timing comes from Animation and the name from
		// Base.
		constexpr P<ParticleAnimation> particleAnimationProperties[] = {
		    {"particle_filename", [](C<ParticleAnimation>& c) { c.pushString(c.receiver()->particleFilename); }, nullptr},
		};

		constexpr bindra::Row<M<ParticleAnimation>> particleAnimationRows[] = {
		    {"__index", "s", nullptr, [](C<ParticleAnimation>& c) { bindra::readPropertyOrPassOn(c, particleAnimationProperties); },
		     bindra::RowLookup},
		};
	} // namespace
} // namespace tarvos::data::api

namespace tarvos::data
{
	// The root of the definitions takes its superclass from bindra, while the classes below it
	// name one of the constants above.
	void Base::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M<Base>, api::baseRows, std::size(api::baseRows), &api::baseClass>(bindra::_classBaseName());
	}

	void Viewable::_registerLuaMethods()
	{
		// The argument is the superclass that unknown keys are passed on to. It should follow the
		// C++ base class, because the inherited keys read fields through that type.
		bindra::declareRowClass<api::M<Viewable>, api::viewableRows, std::size(api::viewableRows), &api::viewableClass>(api::baseClass);
	}

	void MapObject::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M<MapObject>, api::mapObjectRows, std::size(api::mapObjectRows), &api::mapObjectClass>(
		    api::viewableClass);
	}

	void Interactable::_registerLuaMethods()
	{
		// Nothing of its own: the map object's properties answer.
		bindra::declareClass(api::interactableClass, api::mapObjectClass, "");
		// declareClass() leaves the table of the class open, so it is closed by hand;
		// declareRowClass() needs no such step.
		bindra::endTable();
	}

	void Animation::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M<Animation>, api::animationRows, std::size(api::animationRows), &api::animationClass>(api::baseClass);
	}

	void FrameAnimation::_registerLuaMethods()
	{
		// Hangs below Animation, not Base; with Base as the superclass the timing keys would be
		// lost to scripts.
		bindra::declareRowClass<api::M<FrameAnimation>, api::frameAnimationRows, std::size(api::frameAnimationRows),
		                        &api::frameAnimationClass>(api::animationClass);
	}

	void ParticleAnimation::_registerLuaMethods()
	{
		// A sibling of FrameAnimation: both inherit the timing keys, and neither sees the other's
		// own keys.
		bindra::declareRowClass<api::M<ParticleAnimation>, api::particleAnimationRows, std::size(api::particleAnimationRows),
		                        &api::particleAnimationClass>(api::animationClass);
	}
} // namespace tarvos::data
