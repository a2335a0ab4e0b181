/*
 * An object on a map: it finds its definition by name, runs at most one frame animation and one
 * particle animation, and owns an interpreter, a path and variables. Creation goes through
 * setDataObject, which copies defaults and starts the idle animations; loading goes through
 * _resolveDataObject, which finds the definitions again and keeps the saved state. In an update
 * _updateAnimations first picks move or idle animations, then the clocks advance, and a finished
 * animation gives way to idle. The object's own and forced names take precedence over those of the
 * definition.
 */
#include "tarvos/game/MapObject.h"

#include <set>

#include "Numbers.h"
#include "dorvik/Log.h"
#include "ludra/pather/Path.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/DataManager.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Variable.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/game/FrameAnimation.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapOwner.h"
#include "tarvos/game/ParticleAnimation.h"
#include "tarvos/tarvos.h"
#include "vessaui/Exception.h"

namespace tarvos::game
{
	dmap<ludra::Direction, float> MapObject::directionSpeedFactors;

	namespace
	{
		strova::Registration<MapObject> registration("tarvos::game::MapObject");

		// The variable errors name a fixed source position, which scripts and log readers match on.
		[[noreturn]] void throwVariableError(bool taken, const dstr& name, const dstr& container)
		{
			const char* const source = "GameMapObject";
			if (taken)
			{
				throw vessaui::_ObjectExistsException("Variable", name, container, source, 777);
			}
			throw vessaui::_ObjectNotExistsException("Variable", name, container, source, 788);
		}

		// The objects whose isVisible is being answered on this thread: an owner chain that loops (a
		// damaged map file) ends at the first object met again.
		thread_local std::set<const MapObject*> visibilityWalk;
	} // namespace

	MapObject::MapObject()
	{
		this->interpreter = new Interpreter(this);
	}

	MapObject::~MapObject()
	{
		this->_sanitizeOwned();
		delete this->frameAnimation;
		this->frameAnimation = nullptr;
		delete this->particleAnimation;
		this->particleAnimation = nullptr;
		delete this->interpreter;
		this->interpreter = nullptr;
		delete this->path;
		this->path = nullptr;
		for (Variable* variable : this->variables)
		{
			delete variable;
		}
		this->variableIndex.clear();
		this->variables.clear();
	}

	darray<strova::Variable*> MapObject::getVariables()
	{
		// The definition pointers, the map pointer and variableIndex are not listed: they are
		// found again or rebuilt after loading.
		darray<strova::Variable*> result = Viewable::getVariables();
		auto* layer = new strova::Variable("mapLayer");
		layer->type->setCode(strova::code::Object);
		strova::ObjectSlot* layerSlot = new strova::VPtr<MapLayer*>(&this->mapLayer);
		// The map owns its layers.
		layerSlot->ownership = strova::Ownership::Reference;
		layer->pointer = layerSlot;
		result.add(layer);
		result.add(STROVA_REFERENCE(owner));
		result.add(STROVA_VARIABLE(id));
		result.add(STROVA_VARIABLE(imageBaseName));
		result.add(STROVA_VARIABLE(pose));
		result.add(STROVA_VARIABLE(expression));
		result.add(STROVA_VARIABLE(mapPosition));
		result.add(STROVA_VARIABLE(mapPositionLocked));
		result.add(STROVA_VARIABLE(direction));
		result.add(STROVA_VARIABLE(forceDirection));
		result.add(STROVA_VARIABLE(moveSpeed));
		result.add(STROVA_VARIABLE(forceMoveSpeed));
		result.add(STROVA_VARIABLE(offsetZ));
		result.add(STROVA_VARIABLE(jumpMaxHeight));
		result.add(STROVA_VARIABLE(progress));
		result.add(STROVA_VARIABLE(displayProgress));
		result.add(STROVA_VARIABLE(progressOffsetY));
		result.add(STROVA_VARIABLE(destructionQueued));
		result.add(STROVA_VARIABLE(forceIdleFrameAnimationName));
		result.add(STROVA_VARIABLE(forceIdleParticleAnimationName));
		result.add(STROVA_VARIABLE(forceMoveFrameAnimationName));
		result.add(STROVA_VARIABLE(forceMoveParticleAnimationName));
		result.add(STROVA_VARIABLE(idleAnimationEnabled));
		result.add(STROVA_VARIABLE(moveAnimationEnabled));
		result.add(STROVA_VARIABLE(useShadow));
		result.add(STROVA_VARIABLE(useBorder));
		result.add(STROVA_VARIABLE(awake));
		result.add(STROVA_VARIABLE(borderRed));
		result.add(STROVA_VARIABLE(borderGreen));
		result.add(STROVA_VARIABLE(borderBlue));
		result.add(STROVA_VARIABLE(borderAlpha));
		result.add(STROVA_OWNED(frameAnimation));
		result.add(STROVA_OWNED(particleAnimation));
		result.add(STROVA_OWNED(interpreter));
		result.add(STROVA_OWNED(path));
		result.add(STROVA_VARIABLE(pathDirection));
		result.add(STROVA_OWNED(variables));
		return result;
	}

	// These three pointers name one definition under different types and must change together.
	// Interactable overrides this method to set its own pointer as well, so call it instead of
	// assigning data alone.
	void MapObject::_setDefinition(data::MapObject* definition)
	{
		this->mapObjectData = definition;
		this->viewableData = definition;
		this->data = definition;
	}

	void MapObject::_applyDataDefaults()
	{
		// Factories bind through the base's setDataObject, which knows only the untyped pointer.
		this->_setDefinition(dynamic_cast<data::MapObject*>(this->data));
		const data::MapObject* definition = this->mapObjectData;
		// A definition of another type casts to null; the object then keeps its own values and has
		// no definition at all.
		if (definition == nullptr)
		{
			return;
		}
		// These values are copied and may then differ per object. Pose, expression and animation
		// names are not copied but read from the definition when the object has none of its own.
		this->direction = definition->direction;
		this->awake = definition->awake;
		this->idleAnimationEnabled = definition->idleAnimationEnabled;
		this->moveAnimationEnabled = definition->moveAnimationEnabled;
		this->useShadow = definition->useShadow;
		this->useBorder = definition->useBorder;
	}

	// Base::setDataObject calls this after the defaults, because idleAnimationEnabled decides
	// whether something starts.
	void MapObject::_resetFromData()
	{
		this->_startIdleFrameAnimation();
		this->_startIdleParticleAnimation();
	}

	// Looks the definition up by dataName without applying its defaults, so a loaded direction or
	// awake flag survives. data is null when nothing was found, which Map::_afterLoad and
	// changeDataObject test.
	void MapObject::_resolveDataObject()
	{
		this->_setDefinition(this->_findDataObject(this->dataName));
		this->_updateReferences();
	}

	data::MapObject* MapObject::_findDataObject(const dstr& name) const
	{
		return this->_findDefinition(DataManager::typeMapObject, name);
	}

	data::MapObject* MapObject::_findDefinition(const dstr& typeKey, const dstr& name) const
	{
		// An object that is not on a map uses the static lookup.
		return this->holder != nullptr ? this->holder->findMapObjectData(typeKey, name) : Map::findDefinedMapObject(typeKey, name);
	}

	data::FrameAnimation* MapObject::_findFrameAnimation(const dstr& name) const
	{
		return this->holder != nullptr ? this->holder->findFrameAnimationData(name) : Map::findDefinedFrameAnimation(name);
	}

	data::ParticleAnimation* MapObject::_findParticleAnimation(const dstr& name) const
	{
		return this->holder != nullptr ? this->holder->findParticleAnimationData(name) : Map::findDefinedParticleAnimation(name);
	}

	// The defaults of the new definition are not applied, and a running animation goes on under
	// its own name. An unknown name changes nothing and returns false.
	bool MapObject::changeDataObject(const dstr& name)
	{
		if (this->_findDataObject(name) == nullptr)
		{
			return false;
		}
		dlog::writef(logTag, "Changing object '%s' data-name from '%s' to '%s'...", this->id.c_str(), this->dataName.c_str(), name.c_str());
		const dstr previous = this->dataName;
		this->dataName = name;
		this->_resolveDataObject();
		// A kind whose own resolution looks elsewhere than _findDataObject may still find nothing: it
		// keeps the definition it had rather than one with every pointer null.
		if (this->data == nullptr)
		{
			this->dataName = previous;
			this->_resolveDataObject();
			return false;
		}
		return true;
	}

	MapObject* MapObject::_createFromData(data::MapObject* definition)
	{
		auto* object = new MapObject();
		if (definition != nullptr)
		{
			object->setDataObject(definition);
		}
		return object;
	}

	// Null and repeated pointers from a file must go before the lists are used: _updateReferences
	// reads the name of each variable, and the destructor deletes each one.
	void MapObject::_sanitizeOwned()
	{
		this->variables.removeAll(nullptr);
		this->variables.removeDuplicates();
		if (this->path != nullptr)
		{
			this->path->positions.removeAll(nullptr);
			this->path->positions.removeDuplicates();
		}
	}

	void MapObject::_updateReferences()
	{
		this->_sanitizeOwned();
		// Base::_rebindDataObject sets data alone; the typed pointers catch up here.
		if (this->data != this->mapObjectData)
		{
			this->_setDefinition(dynamic_cast<data::MapObject*>(this->data));
		}
		// A save game from an older data set may name an animation that is gone: it would run without
		// a definition, so it is dropped and the idle animation of its kind takes its place.
		if (this->frameAnimation != nullptr)
		{
			data::FrameAnimation* definition = this->_findFrameAnimation(this->frameAnimation->dataName);
			if (definition != nullptr)
			{
				// Rebinding keeps the loaded clock, speed and delay, where bind would draw new
				// random values.
				this->frameAnimation->rebind(definition);
			}
			else
			{
				dlog::warnf(logTag, "Animation '%s' does not exist!", this->frameAnimation->dataName.c_str());
				this->_deleteFrameAnimation();
				// If the idle animation is missing as well, startFrameAnimation warns and leaves
				// none. It does not fall back again, so this ends.
				this->_startIdleFrameAnimation();
			}
		}
		if (this->particleAnimation != nullptr)
		{
			data::ParticleAnimation* definition = this->_findParticleAnimation(this->particleAnimation->dataName);
			if (definition != nullptr)
			{
				this->particleAnimation->rebind(definition);
			}
			else
			{
				dlog::warnf(logTag, "Animation '%s' does not exist!", this->particleAnimation->dataName.c_str());
				this->_deleteParticleAnimation();
				this->_startIdleParticleAnimation();
			}
		}
		this->variableIndex.clear();
		for (Variable* variable : this->variables)
		{
			this->variableIndex[variable->name] = variable;
		}
	}

	// The map calls this several times in a frame, with parts of the frame time and also with
	// zero, so nothing here may assume one call per frame.
	void MapObject::update(float time)
	{
		Viewable::update(time);
		this->_updateAnimations();
		if (this->frameAnimation != nullptr)
		{
			this->frameAnimation->advance(time);
			const data::Animation* definition = this->frameAnimation->animationData;
			// A negative count runs without end. For loops = 2 the animation is dropped once
			// currentLoop reaches 2 and the idle animation starts; time beyond the end is not
			// passed on to it.
			if (definition != nullptr && definition->loops >= 0 && this->frameAnimation->currentLoop >= definition->loops)
			{
				this->_deleteFrameAnimation();
				this->_startIdleFrameAnimation();
			}
		}
		if (this->particleAnimation != nullptr)
		{
			this->particleAnimation->advance(time);
			const data::Animation* definition = this->particleAnimation->animationData;
			if (definition != nullptr && definition->loops >= 0 && this->particleAnimation->currentLoop >= definition->loops)
			{
				this->_deleteParticleAnimation();
				this->_startIdleParticleAnimation();
			}
		}
	}

	// Decides by name whether the running animations still fit. While the object moves, its move
	// animation replaces whatever else of that kind is running. Once it stands still, a running
	// move animation gives way to idle, but one started under another name goes on.
	void MapObject::_updateAnimations()
	{
		const dstr moveFrames = this->getCurrentMoveFrameAnimationName();
		const dstr moveParticles = this->getCurrentMoveParticleAnimationName();
		if (this->isMoving() && this->moveAnimationEnabled)
		{
			if (moveFrames != "" && !this->isFrameAnimationRunning(moveFrames))
			{
				this->startFrameAnimation(moveFrames);
			}
			if (moveParticles != "" && !this->isParticleAnimationRunning(moveParticles))
			{
				this->startParticleAnimation(moveParticles);
			}
			return;
		}
		if (moveFrames != "" && this->isFrameAnimationRunning(moveFrames))
		{
			this->_deleteFrameAnimation();
			this->_startIdleFrameAnimation();
		}
		if (moveParticles != "" && this->isParticleAnimationRunning(moveParticles))
		{
			this->_deleteParticleAnimation();
			this->_startIdleParticleAnimation();
		}
		if (!this->idleAnimationEnabled)
		{
			const dstr idleFrames = this->getCurrentIdleFrameAnimationName();
			const dstr idleParticles = this->getCurrentIdleParticleAnimationName();
			if (idleFrames != "" && this->isFrameAnimationRunning(idleFrames))
			{
				// With idle animations switched off, this removes the idle animation and does not
				// start it again.
				this->stopFrameAnimation();
			}
			if (idleParticles != "" && this->isParticleAnimationRunning(idleParticles))
			{
				this->stopParticleAnimation();
			}
		}
	}

	// The object's own value goes first; the definition's is used when the object has none. The
	// getters below follow the same rule.
	dstr MapObject::getCurrentPose() const
	{
		if (this->pose != "" || this->mapObjectData == nullptr)
		{
			return this->pose;
		}
		return this->mapObjectData->pose;
	}

	dstr MapObject::getCurrentExpression() const
	{
		if (this->expression != "" || this->mapObjectData == nullptr)
		{
			return this->expression;
		}
		return this->mapObjectData->expression;
	}

	dstr MapObject::getCurrentIdleFrameAnimationName() const
	{
		if (this->forceIdleFrameAnimationName != "" || this->mapObjectData == nullptr)
		{
			return this->forceIdleFrameAnimationName;
		}
		return this->mapObjectData->idleFrameAnimationName;
	}

	dstr MapObject::getCurrentIdleParticleAnimationName() const
	{
		if (this->forceIdleParticleAnimationName != "" || this->mapObjectData == nullptr)
		{
			return this->forceIdleParticleAnimationName;
		}
		return this->mapObjectData->idleParticleAnimationName;
	}

	dstr MapObject::getCurrentMoveFrameAnimationName() const
	{
		if (this->forceMoveFrameAnimationName != "" || this->mapObjectData == nullptr)
		{
			return this->forceMoveFrameAnimationName;
		}
		return this->mapObjectData->moveFrameAnimationName;
	}

	dstr MapObject::getCurrentMoveParticleAnimationName() const
	{
		if (this->forceMoveParticleAnimationName != "" || this->mapObjectData == nullptr)
		{
			return this->forceMoveParticleAnimationName;
		}
		return this->mapObjectData->moveParticleAnimationName;
	}

	// An object with an owner counts as part of it: it is hovered when its direct owner is the
	// hovered object, not when it is itself.
	bool MapObject::isHovered() const
	{
		const MapObject* counted = (this->owner != nullptr ? this->owner : this);
		const MapOwner* answering = (this->holder != nullptr ? this->holder->getOwner() : nullptr);
		return answering != nullptr && answering->getHoveredObject() == counted;
	}

	// Follows the direct owner in the same way as isHovered.
	bool MapObject::isSelected() const
	{
		const MapObject* counted = (this->owner != nullptr ? this->owner : this);
		const MapOwner* answering = (this->holder != nullptr ? this->holder->getOwner() : nullptr);
		return answering != nullptr && answering->getSelectedObject() == counted;
	}

	// The topmost owner's flag decides, and the object's own flag is ignored while it has an
	// owner. The set ends a looping chain: if a and b own each other, the walk from a comes back
	// to a and takes its flag.
	bool MapObject::isAwake() const
	{
		std::set<const MapObject*> seen;
		const MapObject* current = this;
		while (current->owner != nullptr && seen.insert(current).second)
		{
			current = current->owner;
		}
		return current->awake;
	}

	bool MapObject::isVisible() const
	{
		if (!this->visible)
		{
			return false;
		}
		// An object met a second time answers true, so a loop is decided by the visible flags of
		// its members. No Leave is made in that case, so the entry stays until the first call
		// returns.
		if (this->owner == nullptr || !visibilityWalk.insert(this).second)
		{
			return true;
		}
		// Owners may answer through their own override, so the walk stays recursive.
		struct Leave
		{
			const MapObject* object;
			// Runs on each way out, exceptions included. A leftover entry would make later calls
			// stop at this object and ignore its owners.
			~Leave() { visibilityWalk.erase(this->object); }
		} leave{this};
		return this->owner->isVisible();
	}

	ludra::Position2 MapObject::getMapSize() const
	{
		return this->mapObjectData != nullptr ? this->mapObjectData->size : ludra::Position2();
	}

	// mapPosition is the middle of the bottom edge: position (10, 20) and size (4, 2) give (8, 18)
	// here and (10, 19) in getMapPositionCenter.
	ludra::Position2 MapObject::getMapPositionTopLeft() const
	{
		const ludra::Position2 size = this->getMapSize();
		return ludra::Position2(this->mapPosition.x - size.x / 2, this->mapPosition.y - size.y);
	}

	ludra::Position2 MapObject::getMapPositionCenter() const
	{
		const ludra::Position2 size = this->getMapSize();
		return ludra::Position2(this->mapPosition.x, this->mapPosition.y - size.y / 2);
	}

	vessa::Color MapObject::getBorderColor() const
	{
		return vessa::Color(this->borderRed, this->borderGreen, this->borderBlue, this->borderAlpha);
	}

	// positionCenter must follow, because getZOrder reads it and not mapPosition.
	void MapObject::setMapPosition(const ludra::Position2& value)
	{
		this->mapPosition = value;
		this->positionCenter = mvec2((float)value.x, (float)value.y);
	}

	// A height of 100 and a map size of 40 give 50 - 20 = 30. Half the height is cut to a whole
	// number before the subtraction.
	float MapObject::getCenterY() const
	{
		const int half = detail::truncateToInt(this->getHeight() * 0.5f);
		return (float)(half - this->getMapSize().y / 2);
	}

	// Adds three parts: a centre at y = 120, a definition offset of 5 and an own offset of -2 give
	// 123.
	int MapObject::getZOrder() const
	{
		const int definitionOffset = (this->mapObjectData != nullptr ? this->mapObjectData->offsetZ : 0);
		return detail::truncateToInt(this->positionCenter.y) + definitionOffset + this->offsetZ;
	}

	// Variables

	void MapObject::addVariable(Variable* variable)
	{
		if (this->variableIndex.hasKey(variable->name))
		{
			throwVariableError(true, variable->name, this->id);
		}
		// The object owns the variable from here on, and the name must not change while it is
		// indexed.
		this->variables.add(variable);
		this->variableIndex[variable->name] = variable;
	}

	void MapObject::removeVariable(Variable* variable)
	{
		if (!this->variableIndex.hasKey(variable->name))
		{
			throwVariableError(false, variable->name, this->id);
		}
		// Taken out but not deleted: the caller owns it again.
		this->variables.remove(variable);
		this->variableIndex.removeKey(variable->name);
	}

	Variable* MapObject::getVariable(const dstr& name) const
	{
		return this->variableIndex.tryGet(name, nullptr);
	}

	// Animations

	void MapObject::_deleteFrameAnimation()
	{
		delete this->frameAnimation;
		this->frameAnimation = nullptr;
	}

	void MapObject::_deleteParticleAnimation()
	{
		delete this->particleAnimation;
		this->particleAnimation = nullptr;
	}

	void MapObject::startFrameAnimation(const dstr& name)
	{
		// The old animation goes even when the new name is unknown, which leaves the object
		// without one. The name must not be a reference to the running animation's dataName, which
		// is deleted here.
		this->_deleteFrameAnimation();
		data::FrameAnimation* definition = this->_findFrameAnimation(name);
		if (definition == nullptr)
		{
			dlog::warnf(logTag, "Animation '%s' does not exist!", name.c_str());
			return;
		}
		this->frameAnimation = new FrameAnimation();
		this->frameAnimation->bind(definition);
	}

	void MapObject::startParticleAnimation(const dstr& name)
	{
		// Works like startFrameAnimation, including the rule about the name.
		this->_deleteParticleAnimation();
		data::ParticleAnimation* definition = this->_findParticleAnimation(name);
		if (definition == nullptr)
		{
			dlog::warnf(logTag, "Animation '%s' does not exist!", name.c_str());
			return;
		}
		this->particleAnimation = new ParticleAnimation();
		this->particleAnimation->bind(definition);
	}

	// Stopping leads back to idle, so stopping the idle animation itself starts it again unless
	// idleAnimationEnabled is off.
	void MapObject::stopFrameAnimation()
	{
		this->_deleteFrameAnimation();
		this->_startIdleFrameAnimation();
	}

	void MapObject::stopParticleAnimation()
	{
		this->_deleteParticleAnimation();
		this->_startIdleParticleAnimation();
	}

	// When idle is off or has no name, a running animation is left in place, so callers that
	// replace one delete it first.
	void MapObject::_startIdleFrameAnimation()
	{
		const dstr name = this->getCurrentIdleFrameAnimationName();
		if (this->idleAnimationEnabled && name != "")
		{
			this->startFrameAnimation(name);
		}
	}

	void MapObject::_startIdleParticleAnimation()
	{
		const dstr name = this->getCurrentIdleParticleAnimationName();
		if (this->idleAnimationEnabled && name != "")
		{
			this->startParticleAnimation(name);
		}
	}

	bool MapObject::isFrameAnimationRunning(const dstr& name) const
	{
		return this->frameAnimation != nullptr && this->frameAnimation->dataName == name;
	}

	bool MapObject::isParticleAnimationRunning(const dstr& name) const
	{
		return this->particleAnimation != nullptr && this->particleAnimation->dataName == name;
	}

	bool MapObject::isAnyActiveFrameAnimationRunning() const
	{
		if (this->frameAnimation == nullptr)
		{
			return false;
		}
		// The idle name comes from the definition, so a forced idle animation with another name
		// counts as active. Without an idle name, any running animation does.
		const dstr idle = (this->mapObjectData != nullptr ? this->mapObjectData->idleFrameAnimationName : dstr());
		return idle == "" || idle != this->frameAnimation->dataName;
	}

	bool MapObject::isAnyActiveParticleAnimationRunning() const
	{
		if (this->particleAnimation == nullptr)
		{
			return false;
		}
		const dstr idle = (this->mapObjectData != nullptr ? this->mapObjectData->idleParticleAnimationName : dstr());
		return idle == "" || idle != this->particleAnimation->dataName;
	}

	void MapObject::setForceIdleFrameAnimationName(const dstr& value)
	{
		if (value == this->forceIdleFrameAnimationName)
		{
			return;
		}
		const dstr old = this->getCurrentIdleFrameAnimationName();
		// Forcing the name already in effect does not restart it: with idle "rest" in the
		// definition, forcing "rest" lets it run on, while forcing "sit" replaces it at once.
		// Another running animation is left alone, and the new idle waits for its end.
		const bool restart = (old != value && this->isFrameAnimationRunning(old));
		this->forceIdleFrameAnimationName = value;
		if (restart)
		{
			this->_deleteFrameAnimation();
			this->_startIdleFrameAnimation();
		}
	}

	void MapObject::setForceIdleParticleAnimationName(const dstr& value)
	{
		if (value == this->forceIdleParticleAnimationName)
		{
			return;
		}
		const dstr old = this->getCurrentIdleParticleAnimationName();
		// Same test as for frames; the two kinds are forced and restarted independently.
		const bool restart = (old != value && this->isParticleAnimationRunning(old));
		this->forceIdleParticleAnimationName = value;
		if (restart)
		{
			this->_deleteParticleAnimation();
			this->_startIdleParticleAnimation();
		}
	}
} // namespace tarvos::game
