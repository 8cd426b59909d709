-- The sample brand list of the panel: table Brand, four text columns, one row per brand.
-- The list shows the rows in rowid order (the order of insertion below).
CREATE TABLE Brand (
    BrandNameShort TEXT,
    BrandNameLong  TEXT,
    CompanyName    TEXT,
    BrandCode      TEXT
);
INSERT INTO Brand (BrandNameShort, BrandNameLong, CompanyName, BrandCode) VALUES
    ('Aurel KS',     'Aurel King Size Filter',        'Nordmarken', '100101'),
    ('Aurel Light',  'Aurel Light King Size',         'Nordmarken', '100102'),
    ('Aurel 100',    'Aurel 100s Filter',             'Nordmarken', '100103'),
    ('Birka Red',    'Birka Red Original',            'Hafenwerk', '200201'),
    ('Birka Blue',   'Birka Blue Smooth',             'Hafenwerk', '200202'),
    ('Birka Slim',   'Birka Superslim Menthol',       'Hafenwerk', '200203'),
    ('Calder',       'Calder Classic Filter',         'Lindqvist', '300301'),
    ('Calder Gold',  'Calder Gold Selection',         'Lindqvist', '300302'),
    ('Dorana',       'Dorana Virginia Blend',         'Ostsee Tabak', '400401'),
    ('Dorana Mint',  'Dorana Fresh Mint',             'Ostsee Tabak', '400402'),
    ('Elmar',        'Elmar Premium King Size',       'Nordmarken', '100104'),
    ('Fjord',        'Fjord Compact 20',              'Hafenwerk', '200204'),
    ('Fjord XL',     'Fjord Compact XL 25',           'Hafenwerk', '200205'),
    ('Granit',       'Granit Strong Filter',          'Lindqvist', '300303'),
    ('Halvor',       'Halvor American Blend',         'Ostsee Tabak', '400403'),
    ('Ilse',         'Ilse Slim Lady',                'Ostsee Tabak', '400404'),
    ('Jarl',         'Jarl Navy Cut',                 'Lindqvist', '300304'),
    ('Kaskade',      'Kaskade Crush Ball',            'Nordmarken', '100105'),
    ('Lumen',        'Lumen Nano Silver',             'Hafenwerk', '200206'),
    ('Merian',       'Merian Oriental',               'Lindqvist', '300305'),
    ('Nordlys',      'Nordlys Blue 100',              'Nordmarken', '100106'),
    ('Orkan',        'Orkan Full Flavour',            'Ostsee Tabak', '400405'),
    ('Polar',        'Polar Menthol Ice',             'Hafenwerk', '200207'),
    ('Runa',         'Runa Demi Slim',                'Lindqvist', '300306'),
    ('Sella',        'Sella Export Filter',           'Ostsee Tabak', '400406');
