#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "ludra/Direction.h"
#include "ludra/Position2.h"
#include "tarvos/game/Viewable.h"
#include "vessa/Color.h"

namespace ludra::pather
{
	class Path;
}

namespace strova
{
	class ObjectSlot;
}

namespace tarvos
{
	class Interpreter;
	class Variable;

	namespace data
	{
		class FrameAnimation;
		class MapObject;
		class ParticleAnimation;
	} // namespace data

	namespace animator
	{
		class PositionCenterX;
		class PositionCenterY;
		class OffsetZ;
	} // namespace animator
} // namespace tarvos

namespace tarvos::game
{
	class FrameAnimation;
	class Map;
	class MapLayer;
	class ParticleAnimation;

	// A thing standing on the map: a person, furniture, a machine. It walks along paths of whole map
	// positions, faces a direction, plays idle and move animations, runs its own sequence scripts and
	// carries typed variables. Its position is the bottom centre of its box. Owned by its map.
	class MapObject : public Viewable
	{
	public:
		using AnimationFunction = vessaui::Animator::AnimationFunction;

		// Map units per second at speed factor 1 and direction factor 1.
		static constexpr float baseMoveSpeed = 230.0f;
		// Per-direction walking factors shared by every map object; a missing direction walks at 1.
		static dmap<ludra::Direction, float> directionSpeedFactors;

		// Not owned, not saved: the same definition as data.
		data::MapObject* mapObjectData = nullptr;
		// Not owned.
		MapLayer* mapLayer = nullptr;
		// Not owned: hover, selection, visibility and the awake state follow it.
		MapObject* owner = nullptr;
		dstr id;
		// Empty: the definition's.
		dstr imageBaseName;
		dstr pose;
		dstr expression;
		// The last path position reached.
		ludra::Position2 mapPosition;
		bool mapPositionLocked = false;
		ludra::Direction direction = ludra::Direction::None;
		// Shown in place of direction when set; Neutral turns the image suffix off.
		ludra::Direction forceDirection = ludra::Direction::None;
		float moveSpeed = 1.0f;
		// Replaces the computed speed factor when above 0.
		float forceMoveSpeed = 0.0f;
		int offsetZ = 0;
		// Above 0 while the current path is a jump of that height.
		int jumpMaxHeight = 0;
		float progress = 0.0f;
		bool displayProgress = false;
		int progressOffsetY = 0;
		bool destructionQueued = false;
		dstr forceIdleFrameAnimationName;
		dstr forceIdleParticleAnimationName;
		dstr forceMoveFrameAnimationName;
		dstr forceMoveParticleAnimationName;
		bool idleAnimationEnabled = true;
		bool moveAnimationEnabled = true;
		bool useShadow = false;
		bool useBorder = false;
		bool awake = true;
		unsigned char borderRed = 0;
		unsigned char borderGreen = 0;
		unsigned char borderBlue = 0;
		unsigned char borderAlpha = 255;
		// Owned.
		FrameAnimation* frameAnimation = nullptr;
		// Owned.
		ParticleAnimation* particleAnimation = nullptr;
		// Owned; every object has one.
		Interpreter* interpreter = nullptr;
		// Owned; the first position is the one being walked to.
		ludra::pather::Path* path = nullptr;
		// Facing taken when the path ends.
		ludra::Direction pathDirection = ludra::Direction::None;
		// Owned.
		darray<Variable*> variables;
		// Not saved: rebuilt from variables by _updateReferences.
		dmap<dstr, Variable*> variableIndex;

		MapObject();
		~MapObject() override;

		// The base-side operations, in the order subclasses rely on.
		dstr getClassName() const override { return "tarvos::game::MapObject"; }
		darray<strova::Variable*> getVariables() override;
		dstr getTypeName() const override { return "tarvos::game::MapObject"; }
		void update(float time) override;
		void _applyDataDefaults() override;
		void _updateReferences() override;
		void _resetFromData() override;
		// Finds the definition by dataName (_findDataObject, null when none), then _updateReferences.
		virtual void _resolveDataObject();
		// The definition of this kind's type key ("MapObject" here) and that name, or null.
		virtual data::MapObject* _findDataObject(const dstr& name) const;
		virtual dstr getCurrentPose() const;
		virtual dstr getCurrentExpression() const;
		virtual dstr getCurrentIdleFrameAnimationName() const;
		virtual dstr getCurrentIdleParticleAnimationName() const;
		virtual dstr getCurrentMoveFrameAnimationName() const;
		virtual dstr getCurrentMoveParticleAnimationName() const;
		// One level up: the owner when set, else this object; asked of the map's owner.
		virtual bool isHovered() const;
		virtual bool isSelected() const;
		// Move animations while walking, idle animations otherwise.
		virtual void _updateAnimations();

		// The observable side.
		dstr getLuaClassName() const override { return "tarvos.game.MapObject"; }
		dstr getLuaMetatableName() const override { return "tarvos.game.MapObject.__class_metatable"; }
		float getCenterY() const override;
		dstr getId() const override { return this->id; }
		void setId(const dstr& value) override { this->id = value; }
		// Own flag and the owner's, up the chain.
		bool isVisible() const override;
		// Raised by the jump arc while jumping.
		float getY() const override;
		int getZOrder() const override;
		dstr getImageName() const override;

		// The map that holds the object, null while it is on none.
		Map* map() const { return this->holder; }
		// Set by the map on adding and cleared on removal.
		void _setMap(Map* value) { this->holder = value; }

		dstr getImageBaseName() const;
		dstr getPose() const { return this->pose; }
		dstr getExpression() const { return this->expression; }
		ludra::Position2 getMapPosition() const { return this->mapPosition; }
		// mapPosition and positionCenter.
		void setMapPosition(const ludra::Position2& value);
		ludra::Direction getDirection() const { return this->direction; }
		ludra::Direction getForceDirection() const { return this->forceDirection; }
		dstr getForceIdleFrameAnimationName() const { return this->forceIdleFrameAnimationName; }
		dstr getForceIdleParticleAnimationName() const { return this->forceIdleParticleAnimationName; }
		dstr getForceMoveFrameAnimationName() const { return this->forceMoveFrameAnimationName; }
		dstr getForceMoveParticleAnimationName() const { return this->forceMoveParticleAnimationName; }
		ludra::Position2 getMapSize() const;
		ludra::Position2 getMapPositionTopLeft() const;
		ludra::Position2 getMapPositionCenter() const;
		vessa::Color getBorderColor() const;
		// The flag of the topmost owner.
		bool isAwake() const;

		ludra::Direction getDisplayDirection() const;
		dstr getDirectionSuffix() const;
		dstr getExpressionImageName() const;

		// Replaces the running frame animation; an unknown name warns and leaves none.
		void startFrameAnimation(const dstr& name);
		void startParticleAnimation(const dstr& name);
		// Removes the running animation and starts the idle one.
		void stopFrameAnimation();
		void stopParticleAnimation();
		void _startIdleFrameAnimation();
		void _startIdleParticleAnimation();
		bool isFrameAnimationRunning(const dstr& name) const;
		bool isParticleAnimationRunning(const dstr& name) const;
		// Something other than the definition's idle animation runs.
		bool isAnyActiveFrameAnimationRunning() const;
		bool isAnyActiveParticleAnimationRunning() const;
		void setForceIdleFrameAnimationName(const dstr& value);
		void setForceIdleParticleAnimationName(const dstr& value);

		// The object owns the variable from then on; a taken name throws the UI library's object-exists error.
		void addVariable(Variable* variable);
		// Hands the variable back to the caller; a missing name throws the object-not-exists error.
		void removeVariable(Variable* variable);
		Variable* getVariable(const dstr& name) const;

		// Loads the textures of the current image now, from the current scene's dataset.
		void preloadImages();

		// Binds the definition of that name found by this kind's own lookup; false (and nothing
		// changed) when there is none.
		bool changeDataObject(const dstr& name);

		// The framework's factory for the type key "MapObject": a new object bound to the definition,
		// its defaults applied; the caller owns it.
		static MapObject* _createFromData(data::MapObject* definition);
		static void _registerLuaMethods();

		// Movement.
		bool isMoving() const;
		bool isJumping() const;
		// Speed factor x 230 x the direction's factor.
		float getCurrentSpeed(const ludra::Direction& direction) const;
		void move(const ludra::Direction& direction, int distance, const ludra::Direction& finalDirection);
		void moveFor(const ludra::Position2& offset, const ludra::Direction& finalDirection);
		// An empty array changes nothing.
		void movePath(const darray<ludra::Position2>& positions, const ludra::Direction& finalDirection);
		// Along its map's path graph; an unreachable target (or no map) stops the object where it stands.
		void moveTo(const ludra::Position2& target, const ludra::Direction& finalDirection);
		// Deletes the path without taking its final facing.
		void clearPath();
		ludra::Direction turnToward(const MapObject* other);
		float calcRemainingPathLength() const;
		ludra::Position2 calcRemainingPathDistance() const;
		// Takes the new path (or null); the segment being walked is finished first.
		void _setPath(ludra::pather::Path* newPath, const ludra::Direction& finalDirection);
		void _step();

		// Position animators; the object owns them.
		animator::PositionCenterX* animatePositionCenterX(float offset, float amplitude, float speed,
		                                                  const AnimationFunction& function = AnimationFunction::Linear,
		                                                  float periodStart = 0.0f, float periodLength = 1.0f, float delay = 0.0f);
		animator::PositionCenterY* animatePositionCenterY(float offset, float amplitude, float speed,
		                                                  const AnimationFunction& function = AnimationFunction::Linear,
		                                                  float periodStart = 0.0f, float periodLength = 1.0f, float delay = 0.0f);
		animator::OffsetZ* animateOffsetZ(float offset, float amplitude, float speed,
		                                  const AnimationFunction& function = AnimationFunction::Linear, float periodStart = 0.0f,
		                                  float periodLength = 1.0f, float delay = 0.0f);
		void animateStopPositionCenterX();
		void animateStopPositionCenterY();
		void animateStopOffsetZ();

	protected:
		Map* holder = nullptr;

		void _advance() override;
		// Sets every typed definition pointer; subclasses add their own.
		virtual void _setDefinition(data::MapObject* definition);
		// The speed factor before the direction factor: forceMoveSpeed, else own x definition's.
		float _getSpeedFactor() const;
		// True while a frame animation with at least one frame runs.
		bool _hasFrameImage() const;
		// The definition of the map-object type key ("MapObject", "Interactable", ...) and name, and the
		// animations: asked of the object's map, or of the data manager while it is on none.
		data::MapObject* _findDefinition(const dstr& typeKey, const dstr& name) const;
		data::FrameAnimation* _findFrameAnimation(const dstr& name) const;
		data::ParticleAnimation* _findParticleAnimation(const dstr& name) const;
		void _deleteFrameAnimation();
		void _deleteParticleAnimation();
		// A map file or save game may hold null or repeated entries in the owned arrays: each is kept
		// once, so nothing is deleted twice or walked to through null.
		void _sanitizeOwned();
	};
} // namespace tarvos::game
