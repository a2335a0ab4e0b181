/*
 * Draws the debug views of the map scene. The _draw...DebugView methods get their view, return at
 * once without a current map or render system, and turn map positions into local ones by
 * subtracting a shift. The groups, graph and activations views collect their lines as point pairs
 * through addThickLine and addArrowHead and hand them to drawLines in batches, while the objects
 * view draws rectangles directly. Only debugDrawOrder is kept from one draw to the next; the rest
 * is read anew from the map.
 */
#include <algorithm>
#include <cmath>

#include "dorvik/Log.h"
#include "lettra/Renderer.h"
#include "lettra/Text.h"
#include "lettra/lettra.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "tarvos/GameState.h"
#include "tarvos/TempState.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapMarker.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/game/MapObjectGroup.h"
#include "tarvos/scene/Map.h"
#include "tarvos/tarvos.h"
#include "vessa/Color.h"
#include "vessa/RenderState.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/ObjectCallbackObject.h"

// What the four debug views draw: rectangles of the objects, the groups' links, the path graph and the
// interactables' activation nodes, all in the view's local space about its pivot.
namespace tarvos::scene
{
	namespace
	{
		const vessa::Color yellow(255, 255, 0);
		const vessa::Color azure(0, 127, 255);
		const vessa::Color orange(255, 127, 0);
		const vessa::Color violet(127, 0, 255);
		const vessa::Color white(255, 255, 255);
		const vessa::Color black(0, 0, 0);
		const vessa::Color magenta(255, 0, 255);
		const vessa::Color cyan(0, 255, 255);
		const vessa::Color green(0, 255, 0);
		const vessa::Color oneSided(0, 192, 255);
		const vessa::Color poseColor(223, 191, 255);
		const vessa::Color expressionColor(191, 255, 191);
		// The font of the labels: the text renderer's default.
		const dstr labelFont;
		constexpr float arrowStroke = 22.0f;

		// The color comes in by value, so the shared constants above stay unchanged.
		vessa::Color withAlpha(vessa::Color color, unsigned char alpha)
		{
			color.a = alpha;
			return color;
		}

		mvec2 toVector(const ludra::Position2& position)
		{
			return mvec2((float)position.x, (float)position.y);
		}

		// Takes the points in pairs, each pair a separate segment, so callers add two at a time.
		// The size check also keeps &vertices[0] from being taken on an empty array.
		void drawLines(const darray<mvec2>& points, const vessa::Color& color)
		{
			darray<vessa::PlainVertex> vertices;
			for (const mvec2& point : points)
			{
				vessa::PlainVertex vertex;
				vertex.x = point.x;
				vertex.y = point.y;
				vertices.add(vertex);
			}
			if (vertices.size() > 0)
			{
				vessa::renderSystem->render(vessa::RenderOperation::LineList, &vertices[0], vertices.size(), color);
			}
		}

		// A line 2 units thick: four one-unit lines offset by 0 or 1 in x and y.
		void addThickLine(darray<mvec2>& points, const mvec2& from, const mvec2& to)
		{
			for (const mvec2& offset : {mvec2(0.0f, 0.0f), mvec2(1.0f, 0.0f), mvec2(0.0f, 1.0f), mvec2(1.0f, 1.0f)})
			{
				points.add(from + offset);
				points.add(to + offset);
			}
		}

		// Two strokes at the tip, turned by +30 and -30 degrees from the way back to the start.
		void addArrowHead(darray<mvec2>& points, const mvec2& from, const mvec2& tip)
		{
			mvec2 back = from - tip;
			const float length = std::sqrt(back.x * back.x + back.y * back.y);
			// Two equal points give no direction, and the division below would be by zero.
			if (length == 0.0f)
			{
				return;
			}
			// Scales the way back to 22 units. From (0, 0) to a tip at (44, 0), back is (-44, 0)
			// and becomes (-22, 0); turned by +30 and -30 degrees, the strokes end near (25, -11)
			// and (25, 11).
			back = back * (arrowStroke / length);
			for (const float degrees : {30.0f, -30.0f})
			{
				const float radians = degrees * 3.14159265f / 180.0f;
				const mvec2 stroke(back.x * std::cos(radians) - back.y * std::sin(radians),
				                   back.x * std::sin(radians) + back.y * std::cos(radians));
				addThickLine(points, tip, tip + stroke);
			}
		}

		void drawText(const mrect& rect, const dstr& text, const vessa::Color& color)
		{
			if (lettra::renderer == nullptr)
			{
				return;
			}
			lettra::renderer->drawText(labelFont, rect, text, color, mvec2(), lettra::Horizontal::Center, lettra::Vertical::Center);
		}

		// With no temp state or no layer chosen there, objects of all layers count as relevant.
		bool isRelevant(game::MapObject* mapObject)
		{
			return (tempState == nullptr || tempState->mapLayer == nullptr || tempState->mapLayer == mapObject->mapLayer);
		}

		mvec2 mapOffset()
		{
			game::Map* map = currentMap();
			return (map != nullptr ? map->getMapOffset() : mvec2());
		}
	} // namespace

	void Map::_drawObjectsDebugView(vessaui::CallbackObject* view)
	{
		game::Map* map = currentMap();
		if (map == nullptr || vessa::renderSystem == nullptr)
		{
			return;
		}
		// Objects still present keep their places, new ones go last; then stably by z order.
		const darray<game::MapObject*> objects = map->getMapObjects();
		darray<game::MapObject*> order;
		for (game::MapObject* mapObject : this->debugDrawOrder)
		{
			// Only pointers are compared, so an old entry that is no longer on the map drops out
			// without being dereferenced.
			if (objects.has(mapObject))
			{
				order.add(mapObject);
			}
		}
		for (game::MapObject* mapObject : objects)
		{
			if (!order.has(mapObject))
			{
				order.add(mapObject);
			}
		}
		// Objects with equal z order keep the order of the last draw: A and B, both at 5, stay A,
		// B even if the map now lists B first, so overlapping rectangles do not swap places.
		std::stable_sort(order.begin(), order.end(),
		                 [](game::MapObject* a, game::MapObject* b) { return a->getZOrder() < b->getZOrder(); });
		this->debugDrawOrder = order;
		// The other three views subtract the pivot alone; here the map offset is taken off as
		// well.
		const mvec2 shift = view->getPivot() + mapOffset();
		const bool labels = (view->getTag() != "disabled_text");
		game::MapObject* selected = (tempState != nullptr ? tempState->selected : nullptr);
		for (game::MapObject* mapObject : order)
		{
			const bool relevant = isRelevant(mapObject);
			const ludra::Position2 size = mapObject->getMapSize();
			const float layerScale = (mapObject->mapLayer != nullptr ? mapObject->mapLayer->getScaleX() : 1.0f);
			const mvec2 extent((float)size.x * layerScale, (float)size.y * layerScale);
			const mvec2 anchor = (mapObject->mapLayer != nullptr ? mapObject->mapLayer->getDerivedPoint(mapObject->positionCenter)
			                                                     : mapObject->positionCenter) -
			                     shift;
			// The anchor is the middle of the bottom edge: an anchor of (200, 300) with an extent
			// of 64 by 96 gives a rectangle at (168, 204).
			const mrect rect(anchor.x - extent.x * 0.5f, anchor.y - extent.y, extent.x, extent.y);
			vessa::Color fill = withAlpha(white, 48);
			if (relevant)
			{
				// The selection is tested first, so a selected object is violet even when it is
				// invisible or locked.
				if (mapObject == selected)
				{
					fill = withAlpha(violet, 128);
				}
				else if (mapObject->isVisible())
				{
					fill = withAlpha(mapObject->mapPositionLocked ? azure : yellow, 96);
				}
				else
				{
					fill = withAlpha(orange, 96);
				}
			}
			vessa::renderSystem->drawFilledRect(rect, fill);
			vessa::renderSystem->drawRect(rect, withAlpha(black, 128));
			if (labels && mapObject->owner == nullptr)
			{
				const mvec2 center = rect.getCenter();
				// Small objects still get a label box of at least 300 by 32 around their center,
				// so a long id has room.
				const float width = std::max(rect.w, 300.0f);
				const float height = std::max(rect.h, 32.0f);
				const mrect box(std::trunc(center.x - width * 0.5f), std::trunc(center.y - height * 0.5f), std::trunc(width),
				                std::trunc(height));
				drawText(box, dorvik::format("[b:,1]%s[/b]", mapObject->getId().c_str()), relevant ? white : withAlpha(white, 96));
				const dstr pose = mapObject->getCurrentPose();
				const dstr expression = mapObject->getCurrentExpression();
				if (pose != "" && expression != "")
				{
					drawText(box + mvec2(0.0f, 24.0f), dorvik::format("[b:,1][x:0.6]%s[/x][/b]", pose.c_str()),
					         relevant ? poseColor : withAlpha(poseColor, 96));
					drawText(box + mvec2(0.0f, 40.0f), dorvik::format("[b:,1][x:0.6]%s[/x][/b]", expression.c_str()),
					         relevant ? expressionColor : withAlpha(expressionColor, 96));
				}
			}
			if (relevant)
			{
				const vessa::Color marker = withAlpha(mapObject == selected ? yellow : magenta, 128);
				// The horizontal bar marks the z order relative to the object's position: z order
				// 320 at y 300 gives a depth of 20 and puts the bar 20 units below the bottom
				// edge, joined to it by a strip 2 units wide.
				const float depth = (float)mapObject->getZOrder() - mapObject->positionCenter.y;
				if (depth != 0.0f)
				{
					vessa::renderSystem->drawFilledRect(mrect(rect.x, rect.y + rect.h, 2.0f, depth), marker);
				}
				vessa::renderSystem->drawFilledRect(mrect(rect.x, rect.y + rect.h + depth - 1.0f, rect.w, 2.0f), marker);
			}
		}
	}

	void Map::_drawGroupsDebugView(vessaui::CallbackObject* view)
	{
		game::Map* map = currentMap();
		if (map == nullptr || vessa::renderSystem == nullptr)
		{
			return;
		}
		const mvec2 shift = view->getPivot();
		darray<mvec2> points;
		for (game::MapObjectGroup* group : map->getMapObjectGroups())
		{
			const darray<game::MapObject*> members = group->getMapObjects();
			const int count = members.size();
			if (count < 2)
			{
				continue;
			}
			// Three or more members form a closed ring: three give the links 0-1, 1-2 and, through
			// the modulo, 2-0. Two members give just 0-1 instead of the same line twice.
			const int links = (count >= 3 ? count : count - 1);
			for (int i = 0; i < links; ++i)
			{
				addThickLine(points, toVector(members[i]->getMapPosition()) - shift,
				             toVector(members[(i + 1) % count]->getMapPosition()) - shift);
			}
		}
		drawLines(points, withAlpha(cyan, 128));
	}

	void Map::_drawGraphDebugView(vessaui::CallbackObject* view)
	{
		game::Map* map = currentMap();
		if (map == nullptr || map->graph == nullptr || vessa::renderSystem == nullptr)
		{
			return;
		}
		const mvec2 shift = view->getPivot();
		// Collected only to color the nodes of map markers differently below.
		darray<ludra::pather::Graph::Node*> markerNodes;
		for (game::MapMarker* marker : map->getMapMarkers())
		{
			markerNodes.add(marker->node);
		}
		const darray<ludra::pather::Graph::Node*> nodes = map->graph->getNodes();
		darray<mvec2> twoSided;
		darray<mvec2> oneSidedLines;
		for (int i = 0; i < nodes.size(); ++i)
		{
			ludra::pather::Graph::Node* node = nodes[i];
			if (node == nullptr)
			{
				continue;
			}
			const mvec2 from = toVector(node->position) - shift;
			for (ludra::pather::Graph::Node* other : node->neighbors)
			{
				if (other == nullptr)
				{
					continue;
				}
				const mvec2 to = toVector(other->position) - shift;
				// Mutual neighbors meet twice in these loops. With nodes at places 2 and 5 the
				// line is added at i = 2, as 5 > 2, and skipped at i = 5.
				if (other->neighbors.has(node))
				{
					// Once per pair: from the earlier node of the list.
					if (nodes.indexOf(other) > i)
					{
						addThickLine(twoSided, from, to);
					}
				}
				else
				{
					// The other node does not lead back, so this link is not met again from its
					// side and needs no index test.
					addThickLine(oneSidedLines, from, to);
					addArrowHead(oneSidedLines, from, to);
				}
			}
		}
		drawLines(twoSided, withAlpha(green, 160));
		drawLines(oneSidedLines, withAlpha(oneSided, 160));
		// A second pass, so that the node squares and labels are drawn after the lines and lie
		// over them.
		for (ludra::pather::Graph::Node* node : nodes)
		{
			if (node == nullptr)
			{
				continue;
			}
			const mvec2 center = toVector(node->position) - shift;
			const mrect square(center.x - 12.0f, center.y - 12.0f, 24.0f, 24.0f);
			vessa::renderSystem->drawFilledRect(square, withAlpha(markerNodes.has(node) ? orange : yellow, 160));
			vessa::renderSystem->drawRect(square, withAlpha(black, 160));
			vessa::renderSystem->drawFilledRect(mrect(center.x - 2.0f, center.y - 2.0f, 4.0f, 4.0f), white);
			const mrect label(center.x - 24.0f, center.y + 12.0f, 48.0f, 24.0f);
			// The labels show the node's own coordinates, x above y, not the shifted ones used for
			// drawing.
			drawText(label, dorvik::format("[b:,1.25][x:0.6]%d[/x][/b]", node->position.x), yellow);
			drawText(label + mvec2(0.0f, 16.0f), dorvik::format("[b:,1.25][x:0.6]%d[/x][/b]", node->position.y), yellow);
		}
	}

	void Map::_drawActivationsDebugView(vessaui::CallbackObject* view)
	{
		game::Map* map = currentMap();
		if (map == nullptr || vessa::renderSystem == nullptr)
		{
			return;
		}
		const mvec2 shift = view->getPivot();
		darray<mvec2> points;
		for (game::MapObject* mapObject : map->getInteractables())
		{
			auto* interactable = dynamic_cast<game::Interactable*>(mapObject);
			// Objects without an activation node have nothing to point at.
			if (interactable == nullptr || interactable->activationNode == nullptr)
			{
				continue;
			}
			const mvec2 from = toVector(interactable->getMapPosition()) - shift;
			const mvec2 to = toVector(interactable->activationNode->position) - shift;
			addThickLine(points, from, to);
			addArrowHead(points, from, to);
		}
		drawLines(points, withAlpha(white, 160));
	}
} // namespace tarvos::scene
