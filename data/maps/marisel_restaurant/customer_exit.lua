-- A guest who has paid leaves through the door they came in by, then down the street.
return
{
	function()
		self:moveTo(1600, 880)
	end,
	function()
		tarvos.actions.waitWhile(self:isMoving())
	end,
}
